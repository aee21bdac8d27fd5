/*
 * Reads, checks, writes and deletes the rows of whichever module the descriptor describes. Field
 * values travel as text in a SubrecordEntry: shownText() makes that text from a stored value and
 * storedValue() turns it back. save() derives dates, then checks, runs the hooks and writes inside
 * one transaction, and it returns a Refusal when the user has to correct something. A row changed
 * or deleted meanwhile is reported by a thrown RecordConflict instead. fieldsOf() decides for both
 * check() and write() which fields a mode covers, so the two stay in step.
 */
#include "subrecords/SubrecordStore.h"

#include "base/DateEntry.h"
#include "base/Money.h"
#include "base/TextRules.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/RowVersions.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"
#include "records/NumberHolder.h"
#include "records/RecordConflict.h"

#include <algorithm>
#include <stdexcept>

const QString SubrecordStore::kNumberMissing = QStringLiteral("请填写编号！");
const QString SubrecordStore::kNotMoney = QStringLiteral("输入的不是货币型数据！请检查。");

namespace {

bool isDate(EntryField::Kind kind)
{
    return kind == EntryField::Kind::Date || kind == EntryField::Kind::DatePicker;
}

// Empty text counts as 0, in line with the rule for Number fields. Text such as "12.5" or a number
// too large for 64 bits gives no value.
std::optional<qint64> wholeNumber(const QString& text)
{
    if (text.isEmpty())
        return 0;
    bool ok = false;
    qint64 number = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// The field's own text wins, then the default of its kind. The date message is the last resort,
// which suits the callers because only money, number and date fields can be wrong in format.
QString wrongTextOf(const EntryField& field)
{
    if (!field.wrongText.isEmpty())
        return field.wrongText;
    if (field.kind == EntryField::Kind::Money)
        return SubrecordStore::kNotMoney;
    if (field.kind == EntryField::Kind::Number)
        return QStringLiteral("请输入正确的数值！");
    return DateEntry::kWrongFormatMessage;
}

} // namespace

SubrecordStore::SubrecordStore(Database& db, const SubrecordModule& module)
    : m_db(db)
    , m_module(module)
{
}

// The reverse of storedValue(). A null amount or number shows as 0, which is also what an emptied
// field stores; for the other kinds null becomes empty text.
QString SubrecordStore::shownText(const EntryField& field, const QVariant& stored)
{
    if (field.kind == EntryField::Kind::Money)
        return stored.isNull() ? QStringLiteral("0") : Money::text(stored.toLongLong());
    if (field.kind == EntryField::Kind::Number)
        return QString::number(stored.isNull() ? 0 : stored.toLongLong());
    return stored.toString();
}

// Tests run in a fixed order and the first failure is returned: required, quote, format, zero.
// With includeRequired false only the format is tested, so an unfinished field can be checked
// without complaint about being empty.
std::optional<Refusal> SubrecordStore::checkField(const EntryField& field, const QString& rawText, bool includeRequired)
{
    QString text = rawText.trimmed();
    if (includeRequired && !field.requiredText.isEmpty() && text.isEmpty())
        return Refusal { field.requiredText, field.requiredCaption, Refusal::Icon::Warning, field.objectName };
    if (includeRequired && !field.noQuoteText.isEmpty() && text.contains(QLatin1Char('\'')))
        return Refusal { field.noQuoteText, QStringLiteral("提示"), Refusal::Icon::Information, field.objectName };
    bool wrong = false;
    // An empty Date passes as "no date", whereas a DatePicker must hold one, so its empty text
    // still goes through normalise().
    if (isDate(field.kind))
        wrong = (!text.isEmpty() || field.kind == EntryField::Kind::DatePicker) && !DateEntry::normalise(text);
    else if (field.kind == EntryField::Kind::Money)
        wrong = !text.isEmpty() && !Money::parse(text);
    else if (field.kind == EntryField::Kind::Number)
        wrong = !wholeNumber(text);
    if (wrong) {
        Refusal::Icon icon = field.kind == EntryField::Kind::Money ? Refusal::Icon::Error : Refusal::Icon::Information;
        return Refusal { wrongTextOf(field), QStringLiteral("提示"), icon, field.objectName };
    }
    // Empty text reads as 0 and is refused here as well. Text that is no whole number falls back
    // to 1, so it is not mistaken for zero.
    if (includeRequired && !field.zeroText.isEmpty() && wholeNumber(text).value_or(1) == 0)
        return Refusal { field.zeroText, QStringLiteral("提示"), Refusal::Icon::Information, field.objectName };
    return std::nullopt;
}

// Throws where checkField() would return a refusal. save() checks the entered fields first, so for
// them the exceptions are a backstop; a module's fixedValue skips that check and is tested only
// here.
QVariant SubrecordStore::storedValue(const EntryField& field, const QString& text)
{
    QString trimmed = text.trimmed();
    switch (field.kind) {
    case EntryField::Kind::Date:
    case EntryField::Kind::DatePicker: {
        // An emptied date is cleared, so that a dropped renewal no longer falls due.
        std::optional<QString> date = DateEntry::normalise(trimmed);
        if (!date && (!trimmed.isEmpty() || field.kind == EntryField::Kind::DatePicker))
            throw std::invalid_argument("not a date");
        return date ? QVariant(*date) : QVariant();
    }
    case EntryField::Kind::Money: {
        std::optional<qint64> units = trimmed.isEmpty() ? std::optional<qint64>(0) : Money::parse(trimmed);
        if (!units)
            throw std::invalid_argument("not an amount");
        return *units;
    }
    case EntryField::Kind::Number: {
        std::optional<qint64> number = wholeNumber(trimmed);
        if (!number)
            throw std::invalid_argument("not a whole number");
        return *number;
    }
    default:
        return trimmed;
    }
}

// Returns the employee's values by baseinfo column, or nothing when the module has no employee
// link, the number is blank or no row matches. If several rows share the number, the one with the
// lowest sflz and then the lowest id is taken.
std::optional<QHash<QString, QString>> SubrecordStore::lookup(const QString& bid)
{
    if (!m_module.employeeLink || bid.trimmed().isEmpty())
        return std::nullopt;
    QStringList columns { QStringLiteral("Name") };
    for (const EmployeeField& field : m_module.employeeFields)
        columns << field.column;
    QList<const EntryField*> inputs;
    for (const EntryField& field : m_module.entryFields) {
        if (!field.fromEmployee.isEmpty()) {
            columns << field.fromEmployee;
            inputs << &field;
        }
    }
    QString sql = QStringLiteral("select %1 from baseinfo where BID=?%2 order by sflz, id limit 1")
                      .arg(columns.join(QLatin1Char(',')),
                          m_module.lookupCurrentOnly ? QStringLiteral(" and sflz=0") : QString());
    Statement statement = m_db.prepare(sql);
    statement.bind(1, bid.trimmed());
    if (!statement.next())
        return std::nullopt;
    QHash<QString, QString> values;
    // The select lists Name, then the employee fields, then the columns that fill inputs. With
    // Name, two employee fields and one input there are 4 columns, and the inputs start at index
    // 3.
    int inputsFrom = columns.size() - inputs.size();
    for (int i = 0; i < inputsFrom; ++i)
        values.insert(columns[i], statement.text(i));
    // Inputs go through shownText() so that an amount or number arrives in the form the input
    // field expects. A column requested in both groups ends up with this later value.
    for (int i = 0; i < inputs.size(); ++i)
        values.insert(inputs[i]->fromEmployee, shownText(*inputs[i], statement.value(inputsFrom + i)));
    return values;
}

// Number and name must belong to the same row with sflz=0. The number is trimmed here, but the
// name is compared as it was passed.
bool SubrecordStore::matchesCurrentEmployee(const QString& bid, const QString& name)
{
    QVariant count = m_db.scalar(
        QStringLiteral("select count(*) from baseinfo where BID=? and Name=? and sflz=0"), { bid.trimmed(), name });
    return count.toLongLong() > 0;
}

std::optional<SubrecordEntry> SubrecordStore::read(qint64 id)
{
    const QString& table = m_module.table;
    QStringList columns;
    if (m_module.employeeLink)
        columns << table + QStringLiteral(".BID") << QStringLiteral("baseinfo.Name");
    for (const EntryField& field : m_module.entryFields)
        columns << table + QLatin1Char('.') + field.column;
    const bool versioned = RowVersions::tables().contains(table);
    if (versioned)
        columns << table + QLatin1Char('.') + RowVersions::column();
    // The left join keeps a row readable when no employee is found for it; the name is then empty.
    QString sql = m_module.employeeLink
        ? QStringLiteral("select %1 from %2 left join baseinfo on baseinfo.id=%3 where %2.id=?")
        : QStringLiteral("select %1 from %2 where %2.id=?");
    Statement statement = m_db.prepare(
        sql.arg(columns.join(QLatin1Char(',')), table, NumberHolder::holderId(table + QStringLiteral(".BID"))));
    statement.bind(1, id);
    if (!statement.next())
        return std::nullopt;
    SubrecordEntry entry;
    entry.adding = false;
    entry.id = id;
    // Index of the first entry field in the select: 2 after number and name, or 0 without employee
    // link. With the link and 12 fields they take indexes 2 to 13, and the version, if the table
    // has one, is at 14.
    int first = 0;
    if (m_module.employeeLink) {
        entry.bid = statement.text(0);
        entry.name = statement.text(1);
        first = 2;
    }
    for (int i = 0; i < m_module.entryFields.size(); ++i) {
        const EntryField& field = m_module.entryFields[i];
        entry.values.append({ field.column, shownText(field, statement.value(first + i)) });
    }
    if (versioned)
        entry.version = statement.integer(first + int(m_module.entryFields.size()));
    return entry;
}

QHash<QString, QString> SubrecordStore::employeeValues(qint64 id)
{
    QHash<QString, QString> values;
    if (m_module.employeeFields.isEmpty())
        return values;
    QStringList columns;
    for (const EmployeeField& field : m_module.employeeFields)
        columns << QStringLiteral("baseinfo.") + field.column;
    Statement statement
        = m_db.prepare(QStringLiteral("select %1 from %2 where %3.id=?")
                           .arg(columns.join(QLatin1Char(',')), NumberHolder::joined(m_module.table), m_module.table));
    statement.bind(1, id);
    if (statement.next()) {
        for (int i = 0; i < m_module.employeeFields.size(); ++i)
            values.insert(m_module.employeeFields[i].column, statement.text(i));
    }
    return values;
}

// The pointers lead into the module's own list, so they stay valid only while the descriptor lives
// unchanged.
QList<const EntryField*> SubrecordStore::fieldsOf(EntryMode mode) const
{
    QList<const EntryField*> fields;
    for (const EntryField& field : m_module.entryFields) {
        // Adding and editing write every field (a disabled one shows what is written).
        if (mode != EntryMode::RowCommand || field.enabled(mode))
            fields << &field;
    }
    return fields;
}

std::optional<Refusal> SubrecordStore::check(const SubrecordEntry& entry)
{
    EntryMode mode = entry.effectiveMode();
    QList<const EntryField*> fields = fieldsOf(mode);
    // A stable sort keeps fields of equal rank in descriptor order, so the user meets the refusals
    // in a predictable sequence.
    std::stable_sort(fields.begin(), fields.end(),
        [](const EntryField* a, const EntryField* b) { return a->checkRank < b->checkRank; });
    // Runs one of two passes, before or after the employee check, depending on
    // checkBeforeEmployee. Fixed values of add mode are skipped because the shown text is not what
    // gets written, and kept columns because they are not written at all.
    auto checkAll = [&](bool beforeEmployee) -> std::optional<Refusal> {
        for (const EntryField* field : fields) {
            bool fixed = mode == EntryMode::Add && !field->fixedValue.isEmpty();
            bool kept = !entry.adding && entry.kept.contains(field->column);
            if (field->checkBeforeEmployee == beforeEmployee && !fixed && !kept) {
                if (std::optional<Refusal> refusal = checkField(*field, entry.value(field->column), true))
                    return refusal;
            }
        }
        return std::nullopt;
    };
    if (m_module.employeeLink && mode != EntryMode::RowCommand && entry.bid.trimmed().isEmpty())
        return Refusal { kNumberMissing, QStringLiteral("提示"), Refusal::Icon::Information, QStringLiteral("IDEdt") };
    if (std::optional<Refusal> refusal = checkAll(true))
        return refusal;
    // A row command skips both employee checks, so it also works on the row of someone whose sflz
    // is no longer 0.
    if (m_module.employeeLink && mode != EntryMode::RowCommand && !matchesCurrentEmployee(entry.bid, entry.name))
        return Refusal { m_module.texts.mismatch, QStringLiteral("错误"), Refusal::Icon::Error,
            QStringLiteral("IDEdt") };
    return checkAll(false);
}

// A date the dialog derives but the clerk cannot edit in this mode is worked out again from
// the values saved, so a save that came before the dialog caught up still stores it right.
void SubrecordStore::deriveDates(SubrecordEntry& entry) const
{
    for (const EntryField& field : m_module.entryFields) {
        const auto& [dateColumn, daysColumn] = field.plusDaysOf;
        // A field the user can edit in this mode keeps what was typed, even if it differs from the
        // calculated date.
        if (daysColumn.isEmpty() || field.enabled(entry.effectiveMode()))
            continue;
        std::optional<QDate> derived = plusDays(entry.value(dateColumn), entry.value(daysColumn));
        for (auto& [column, text] : entry.values) {
            // When the date or the day count cannot be read, the entry's text stays as it was and
            // goes on to the normal checks.
            if (derived && column.compare(field.column, Qt::CaseInsensitive) == 0)
                text = toStoredDate(*derived);
        }
    }
}

// For example 2024-01-30 plus 3 gives 2024-02-02, and a negative count goes back. Empty days are
// not taken as 0 here: they give no result, as does an empty or invalid date.
std::optional<QDate> SubrecordStore::plusDays(const QString& date, const QString& days)
{
    std::optional<QString> start = DateEntry::normalise(date.trimmed());
    bool ok = false;
    int count = days.trimmed().toInt(&ok);
    if (!start || !ok)
        return std::nullopt;
    return QDate::fromString(*start, Qt::ISODate).addDays(count);
}

std::optional<Refusal> SubrecordStore::save(SubrecordEntry& entry)
{
    // Comes before check(), so the derived date is what gets checked and what the hooks see.
    deriveDates(entry);
    ChangeScope changeScope(m_db, changeKind(entry));
    // Checked under the writer's lock: what the checks find (the employee still current, one
    // open leave) still holds when the row is written.
    Transaction transaction(m_db);
    // Each refusal returns before commit() is reached, so a stopped save is never committed.
    if (std::optional<Refusal> refusal = check(entry))
        return refusal;
    if (m_module.hooks.beforeWrite) {
        if (std::optional<Refusal> refusal = m_module.hooks.beforeWrite(m_db, entry))
            return refusal;
    }
    write(entry);
    // Runs after write(), so for an added row the entry already carries its new id.
    if (m_module.hooks.afterWrite)
        m_module.hooks.afterWrite(m_db, entry);
    // The row's version as this save leaves it (a hook may have written the row again), so the
    // same entry saves again without a conflict with itself.
    if (RowVersions::tables().contains(m_module.table))
        entry.version
            = m_db.scalar(QStringLiteral("select %1 from %2 where id=?").arg(RowVersions::column(), m_module.table),
                      { entry.id })
                  .toLongLong();
    transaction.commit();
    return std::nullopt;
}

// Labels the change for the history: add, edit, or the row command's own caption, so that such a
// command can be told from a plain edit.
QString SubrecordStore::changeKind(const SubrecordEntry& entry) const
{
    QString action = entry.adding ? QStringLiteral("新增") : QStringLiteral("修改");
    if (entry.effectiveMode() == EntryMode::RowCommand && m_module.rowCommand)
        action = m_module.rowCommand->caption;
    return ChangeKind::ofModule(ChangeCaptions::table(m_module.table), action);
}

void SubrecordStore::write(SubrecordEntry& entry)
{
    EntryMode mode = entry.effectiveMode();
    QStringList columns;
    QList<QVariant> values;
    // columns and values grow in step, since each value is later bound purely by its position.
    for (const EntryField* field : fieldsOf(mode)) {
        if (!entry.adding && entry.kept.contains(field->column))
            continue;
        columns << field->column;
        bool fixed = mode == EntryMode::Add && !field->fixedValue.isEmpty();
        values << storedValue(*field, fixed ? field->fixedValue : entry.value(field->column));
    }
    if (mode == EntryMode::RowCommand && m_module.rowCommand) {
        // Presets are written as given, without passing through check() or storedValue(), so the
        // descriptor must hold them in stored form.
        for (const auto& [column, value] : m_module.rowCommand->presets) {
            columns << column;
            values << value;
        }
    }
    QString sql;
    if (entry.adding) {
        if (m_module.employeeLink) {
            // The number is written only when adding; an edit leaves the row with the employee it
            // belongs to.
            columns.prepend(QStringLiteral("BID"));
            values.prepend(entry.bid.trimmed());
        }
        sql = QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(m_module.table, columns.join(QLatin1Char(',')),
                      QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    } else if (RowVersions::tables().contains(m_module.table)) {
        // Written only over the version the dialog read: another clerk's save in between wins.
        columns << RowVersions::column();
        // The new version is bound inside the set list and the old one in the where clause, so the
        // order is field values, new version, id, old version. If the stored version has moved on,
        // no row matches and the count below is 0.
        values << entry.version + 1;
        sql = QStringLiteral("update %1 set %2=? where id=? and %3=?")
                  .arg(m_module.table, columns.join(QStringLiteral("=?,")), RowVersions::column());
        values << entry.id << entry.version;
    } else {
        // Joining with "=?," leaves the last column bare and the template adds its "=?": Gz1 and
        // Gz2 become "Gz1=?,Gz2=?".
        sql = QStringLiteral("update %1 set %2=? where id=?").arg(m_module.table, columns.join(QStringLiteral("=?,")));
        values << entry.id;
    }
    Statement statement = m_db.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values[i]);
    const int changed = statement.run();
    if (entry.adding) {
        // Must be read before another insert on this connection, such as one made by the
        // afterWrite hook.
        entry.id = m_db.lastInsertId();
    } else if (changed != 1) {
        // An update that hit no row has two possible causes. Looking for the id alone tells them
        // apart: no row means it was deleted, otherwise its version had changed. The exception
        // leaves save() before the commit.
        const bool gone
            = m_db.scalar(QStringLiteral("select count(*) from %1 where id=?").arg(m_module.table), { entry.id })
                  .toInt()
            == 0;
        throw RecordConflict(gone ? RecordConflict::Reason::Deleted : RecordConflict::Reason::Changed);
    }
}

void SubrecordStore::remove(qint64 id)
{
    ChangeScope changeScope(m_db, ChangeKind::ofModule(ChangeCaptions::table(m_module.table), QStringLiteral("删除")));
    Transaction transaction(m_db);
    if (m_module.hooks.beforeDelete)
        m_module.hooks.beforeDelete(m_db, id);
    QString bid;
    // The number has to be fetched while the row still exists, because afterDelete needs it once
    // the row is gone. The query is skipped when no hook would use it.
    if (m_module.employeeLink && m_module.hooks.afterDelete)
        bid = m_db.scalar(QStringLiteral("select BID from %1 where id=?").arg(m_module.table), { id }).toString();
    m_db.execute(QStringLiteral("delete from %1 where id=?").arg(m_module.table), { id });
    // Only modules with an employee link get this call. It runs before the commit, so the hook's
    // own writes are committed together with the delete.
    if (m_module.employeeLink && m_module.hooks.afterDelete)
        m_module.hooks.afterDelete(m_db, bid);
    transaction.commit();
}
