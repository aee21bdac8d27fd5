/*
 * Takes a staff sheet, matches its headers to catalogue fields, checks the values and inserts the
 * rows as current staff. check() only reads and returns the first problem it meets; write()
 * repeats just the number check, so it relies on check() having passed for the other rules. Both
 * read cells through value(), which trims them. Rows are counted from 0 inside and from 1 in
 * messages. The insert runs in one transaction, so a row that fails stops the import before
 * anything is committed.
 */
#include "records/StaffImport.h"

#include "base/FieldCatalogue.h"
#include "base/TextRules.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"
#include "records/IdNumberCheck.h"
#include "records/StatutoryRetirement.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <cstring>

namespace {

// The texts of the check pass for each checked column: for an empty value and for a value
// of the wrong form. Every message begins with the sheet row.
struct CheckTexts {
    // Compared with FieldDef::column by strcmp, so the spelling must agree to the letter case.
    const char* column;
    const char* empty; // nullptr: an empty value passes
    // nullptr: any value that is not empty passes.
    const char* invalid;
};

// A column missing here passes checkColumn() unchecked, unless it has a check of its own there. An
// invalid text takes effect only if fitsRule() has a case for the field's importCheck, since its
// default accepts everything.
const CheckTexts kCheckTexts[] = {
    { "Name", "行的姓名栏为空，不能导入！", nullptr },
    { "BirthDate", nullptr, "行的出生日期格式不是日期型，日期格式为“yyyy-mm-dd”！" },
    { "JobDate", nullptr, "行的参加工作时间格式不是日期型，日期格式为“yyyy-mm-dd”！" },
    { "gl", "行的工龄栏为空，不能导入！", "行的工龄不是整数型数据！" },
    { "regdate", "行的登记日期为空，不能导入！", "行的登记日期格式不是日期型，日期格式为“yyyy-mm-dd”！" },
    { "EmployDate", nullptr, "行的入本单位时间格式不是日期型，日期格式为“yyyy-mm-dd”！" },
    { "bdwgl", "行的本单位工龄栏为空，不能导入！", "行的本单位工龄不是整数型数据！" },
    { "Hkgk", "行的户口是否挂靠栏为空，不能导入！", "行的户口是否挂靠只能为：\n\n是 或 否 两种数值，请检查！" },
    { "txlb", nullptr,
        "行的退休类别只能为：\n\n男职工、原法定退休年龄55周岁的女职工、原法定退休年龄50周岁的女职工，或者不填！" },
};

const CheckTexts* textsFor(const FieldDef& field)
{
    for (const CheckTexts& texts : kCheckTexts) {
        if (std::strcmp(texts.column, field.column) == 0)
            return &texts;
    }
    return nullptr;
}

// Takes the row counted from 0: row 4 is reported as 5, both in the problem and in its message.
// The text is appended after arg() has run, so a "%1" inside it, perhaps from a name, stays as it
// is.
ImportProblem rowProblem(int row, const QString& text)
{
    return { row + 1, QStringLiteral("要导入的EXCEL数据中，第%1").arg(row + 1) + text };
}

// The same conversion storedValue() uses, so what passes here does not throw there. "3.5" fails,
// and so does "3000000000", which is beyond the range of int.
bool isInteger(const QString& text)
{
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

// checkColumn() asks this only for values that are not empty; whether an empty one may pass is
// settled by CheckTexts::empty.
bool fitsRule(const FieldDef& field, const QString& value)
{
    switch (field.importCheck) {
    case ImportCheck::OptionalDate:
    case ImportCheck::RequiredDate:
        return StaffImport::isDate(value);
    case ImportCheck::RequiredInteger:
        return isInteger(value);
    case ImportCheck::YesNo:
        return value == QStringLiteral("是") || value == QStringLiteral("否");
    case ImportCheck::RetirementCategoryText:
        return StatutoryRetirement::categoryOf(value) != RetirementCategory::Unknown;
    default:
        return true;
    }
}

// The fields an imported row writes, in the order of the insert statement.
std::vector<const FieldDef*> importedFields()
{
    // This order fixes both the column list and the bind positions in write(). The pointers lead
    // into the catalogue's own list, so that list must outlive them.
    std::vector<const FieldDef*> fields;
    for (const FieldDef& field : FieldCatalogue::fields()) {
        if (!field.importAliases.isEmpty())
            fields.push_back(&field);
    }
    return fields;
}

QString insertStatement(const std::vector<const FieldDef*>& fields)
{
    QStringList columns;
    QStringList marks;
    for (const FieldDef* field : fields) {
        columns << QString::fromLatin1(field->column);
        marks << QStringLiteral("?");
    }
    // For BID and Name this gives "insert into baseinfo (BID, Name, sflz) values (?, ?, 0)". The 0
    // is not bound; it is what makes the new rows count as current staff in
    // numbersOfCurrentStaff().
    return QStringLiteral("insert into baseinfo (%1, sflz) values (%2, 0)")
        .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QSet<QString> numbersOfCurrentStaff(Database& db)
{
    QSet<QString> numbers;
    Statement rows = db.prepare(QStringLiteral("select BID from baseinfo where sflz=0 and BID is not null"));
    while (rows.next())
        numbers.insert(rows.text(0));
    return numbers;
}

// The numbers resigned employees still hold, each with the name of its earliest record.
QHash<QString, QString> numbersOfResignedStaff(Database& db)
{
    QHash<QString, QString> holders;
    Statement rows
        = db.prepare(QStringLiteral("select BID, Name from baseinfo where sflz<>0 and BID is not null order by id"));
    while (rows.next()) {
        // insert() would replace the name already held, so without this test the latest record
        // would win instead of the earliest.
        if (!holders.contains(rows.text(0)))
            holders.insert(rows.text(0), rows.text(1));
    }
    return holders;
}

} // namespace

// The row limits are read from m_sheet, since the parameter has been moved from by then. This
// needs m_sheet to be declared before them, as members are initialised in order of declaration.
StaffImport::StaffImport(SheetContent sheet)
    : m_sheet(std::move(sheet))
    , m_firstRow(m_sheet.firstUsedRow())
    , m_lastRow(m_sheet.lastUsedRow())
{
    for (int column = 0; column < m_sheet.columnCount(); ++column) {
        // Headers are matched exactly as they stand: "工龄 " is not "工龄".
        if (const FieldDef* field = FieldCatalogue::findByImportHeader(m_sheet.text(0, column)))
            m_columns.push_back({ column, field });
    }
}

int StaffImport::lastRow() const
{
    return m_lastRow;
}

bool StaffImport::hasData() const
{
    return m_lastRow > 0;
}

int StaffImport::dataRowCount() const
{
    // The first used row is not counted: with rows 0 to 4 in use there are 4 data rows.
    return hasData() ? m_lastRow - m_firstRow : 0;
}

// Months and days may have a single digit, so "2024-3-9" passes, while "2023-02-30" fails because
// there is no such day.
bool StaffImport::isDate(const QString& text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-M-d")).isValid();
}

QString StaffImport::value(int row, int sheetColumn) const
{
    return m_sheet.text(row, sheetColumn).trimmed();
}

std::optional<ImportProblem> StaffImport::check(Database& db, const Progress& progress) const
{
    if (!hasData())
        return std::nullopt;
    if (auto problem = missingColumn())
        return problem;
    // Goes column by column, not row by row: the problem reported is the first one in the leftmost
    // faulty column, even if another column fails on a higher row. Progress therefore starts again
    // at the top for each column that is read.
    for (const Column& column : m_columns) {
        if (auto problem = checkColumn(column, db, progress))
            return problem;
    }
    return std::nullopt;
}

// Years of service are stored as whole numbers and have no empty value: a sheet without
// the column could only fail halfway through writing.
std::optional<ImportProblem> StaffImport::missingColumn() const
{
    for (const FieldDef& field : FieldCatalogue::fields()) {
        if (field.importCheck != ImportCheck::RequiredInteger || lastColumnOf(&field))
            continue;
        // Row 0 marks a problem of the whole sheet; rowProblem() never gives it for a data row.
        return ImportProblem { 0,
            QStringLiteral("要导入的EXCEL数据中没有“%1”栏，不能导入！").arg(QString::fromUtf8(field.caption)) };
    }
    return std::nullopt;
}

std::optional<ImportProblem> StaffImport::checkColumn(
    const Column& column, Database& db, const Progress& progress) const
{
    const FieldDef& field = *column.field;
    // Numbers and identity numbers leave here for checks that word their own messages: the first
    // has to look at the database and the other rows, the second gets its reason from
    // IdNumberCheck.
    if (field.importCheck == ImportCheck::UniqueNumber)
        return checkNumbers(column.sheetColumn, db, progress);
    if (field.importCheck == ImportCheck::IdNumber)
        return checkIdNumbers(column.sheetColumn, progress);
    const CheckTexts* texts = textsFor(field);
    if (!texts)
        return std::nullopt;
    for (int row = m_firstRow + 1; row <= m_lastRow; ++row) {
        QString text = value(row, column.sheetColumn);
        if (text.isEmpty()) {
            if (texts->empty)
                return rowProblem(row, QString::fromUtf8(texts->empty));
        } else if (texts->invalid && !fitsRule(field, text)) {
            return rowProblem(row, QString::fromUtf8(texts->invalid));
        }
        if (progress)
            progress(row);
    }
    return std::nullopt;
}

// A number must be free among current and resigned staff and, so that one import cannot break that
// either, must not stand on two rows of the sheet. An empty number is let through.
std::optional<ImportProblem> StaffImport::checkNumbers(int sheetColumn, Database& db, const Progress& progress) const
{
    // Both lists are read once before the loop, so each row costs only lookups in memory. The
    // tests below run in a fixed order, and the first that fails decides the message.
    const QSet<QString> inUse = numbersOfCurrentStaff(db);
    const QHash<QString, QString> resigned = numbersOfResignedStaff(db);
    QHash<QString, int> firstRowOf;
    for (int row = m_firstRow + 1; row <= m_lastRow; ++row) {
        QString number = value(row, sheetColumn);
        if (containsQuote(number))
            return rowProblem(row, QStringLiteral("行的编号中出现了引号，不能导入！"));
        if (!number.isEmpty()) {
            if (inUse.contains(number))
                return rowProblem(row, QStringLiteral("行的编号在数据库中重复，请检查！"));
            auto holder = resigned.constFind(number);
            if (holder != resigned.constEnd())
                return rowProblem(
                    row, QStringLiteral("行的编号已被离职人员“%1”使用，请换一个编号。").arg(holder.value()));
            // Rows stay counted from 0 until the message: a number at rows 3 and 7 is reported for
            // row 8 as a repeat of row 4.
            auto earlier = firstRowOf.constFind(number);
            if (earlier != firstRowOf.constEnd())
                return rowProblem(row, QStringLiteral("行的编号与第%1行重复，请检查！").arg(earlier.value() + 1));
            firstRowOf.insert(number, row);
        }
        if (progress)
            progress(row);
    }
    return std::nullopt;
}

// A wrong identity number is refused with what is wrong about it; an empty one passes.
std::optional<ImportProblem> StaffImport::checkIdNumbers(int sheetColumn, const Progress& progress) const
{
    for (int row = m_firstRow + 1; row <= m_lastRow; ++row) {
        IdNumberCheck number = IdNumberCheck::of(value(row, sheetColumn));
        if (number.problem != IdNumberProblem::None)
            return rowProblem(row, QStringLiteral("行的") + number.message());
        if (progress)
            progress(row);
    }
    return std::nullopt;
}

// Searches from the right, so of columns 2 and 5 with the same field it returns 5. Fields are
// compared by address, which needs findByImportHeader() and fields() to hand out the same objects.
// The result points into m_columns and is nullptr when the sheet lacks the field.
const StaffImport::Column* StaffImport::lastColumnOf(const FieldDef* field) const
{
    for (auto it = m_columns.rbegin(); it != m_columns.rend(); ++it) {
        if (it->field == field)
            return &*it;
    }
    return nullptr;
}

// Gives the value to bind for one field of one row. Date and integer fields are converted, and the
// rest is stored as trimmed text.
QVariant StaffImport::storedValue(const FieldDef& field, int row) const
{
    const Column* column = lastColumnOf(&field);
    QString text = column ? value(row, column->sheetColumn) : QString(QLatin1String(""));
    switch (field.kind) {
    case FieldKind::Date:
        // What is no date is stored as no date: an empty text, like every other empty field.
        return isDate(text) ? QVariant(QDate::fromString(text, QStringLiteral("yyyy-M-d")))
                            : QVariant(QString(QLatin1String("")));
    case FieldKind::Integer: {
        bool ok = false;
        int number = text.toInt(&ok);
        // check() refuses such a value beforehand in a required integer column; here the exception
        // ends write() before its commit.
        if (!ok)
            throw DbError(QStringLiteral("%1：“%2”不是有效的整数。").arg(QString::fromUtf8(field.caption), text));
        return number;
    }
    default:
        if (field.importCheck == ImportCheck::IdNumber) {
            IdNumberCheck number = IdNumberCheck::of(text);
            // A valid identity number is stored in its normalised form, anything else just as the
            // sheet has it.
            return number.isValid() ? number.normalised : text;
        }
        return text;
    }
}

int StaffImport::write(Database& db, const Progress& progress) const
{
    // Declared before the transaction and therefore destroyed after it, so the scope is still open
    // when the rows are written and committed.
    ChangeScope changeScope(db, ChangeKind::Import);
    if (!hasData())
        return 0;
    const std::vector<const FieldDef*> fields = importedFields();
    Transaction transaction(db);
    // The numbers once more under the writer's lock: another clerk may have registered one
    // of them since the check.
    for (const Column& column : m_columns) {
        if (column.field->importCheck != ImportCheck::UniqueNumber)
            continue;
        // The empty progress keeps the caller from seeing the rows counted twice. The problem
        // becomes an exception because the return value is the number of rows written.
        if (std::optional<ImportProblem> problem = checkNumbers(column.sheetColumn, db, {}))
            throw DbError(problem->message);
    }
    Statement insert = db.prepare(insertStatement(fields));
    int written = 0;
    for (int row = m_firstRow + 1; row <= m_lastRow; ++row) {
        // Parameters count from 1, so field i goes to mark i + 1. Every mark is bound anew for
        // each row, so no value carries over from the row before.
        for (size_t i = 0; i < fields.size(); ++i)
            insert.bind(int(i) + 1, storedValue(*fields[i], row));
        insert.run();
        // Makes the statement, prepared once for all rows, ready for the next row's values.
        insert.reset();
        ++written;
        if (progress)
            progress(row);
    }
    // The count is returned only after the commit, so a caller that receives it can take all those
    // rows as stored.
    transaction.commit();
    return written;
}
