#include "subrecords/SubrecordStore.h"

#include "db/Database.h"
#include "db/Transaction.h"
#include "subrecords/DateEntry.h"

const QString SubrecordStore::kNumberMissing = QStringLiteral("请填写编号！");

SubrecordStore::SubrecordStore(Database& db, const SubrecordModule& module)
    : m_db(db)
    , m_module(module)
{
}

std::optional<QHash<QString, QString>> SubrecordStore::lookup(const QString& bid)
{
    if (bid.trimmed().isEmpty())
        return std::nullopt;
    QStringList columns { QStringLiteral("Name") };
    for (const EmployeeField& field : m_module.employeeFields)
        columns << field.column;
    QString sql = QStringLiteral("select %1 from baseinfo where BID=?%2 order by sflz, id limit 1")
                      .arg(columns.join(QLatin1Char(',')),
                          m_module.lookupCurrentOnly ? QStringLiteral(" and sflz=0") : QString());
    Statement statement = m_db.prepare(sql);
    statement.bind(1, bid.trimmed());
    if (!statement.next())
        return std::nullopt;
    QHash<QString, QString> values;
    for (int i = 0; i < columns.size(); ++i)
        values.insert(columns[i], statement.text(i));
    return values;
}

bool SubrecordStore::matchesCurrentEmployee(const QString& bid, const QString& name)
{
    QVariant count = m_db.scalar(
        QStringLiteral("select count(*) from baseinfo where BID=? and Name=? and sflz=0"), { bid.trimmed(), name });
    return count.toLongLong() > 0;
}

std::optional<SubrecordEntry> SubrecordStore::read(qint64 id)
{
    const QString& table = m_module.table;
    QStringList columns { table + QStringLiteral(".BID"), QStringLiteral("baseinfo.Name") };
    for (const EntryField& field : m_module.entryFields)
        columns << table + QLatin1Char('.') + field.column;
    Statement statement = m_db.prepare(QStringLiteral(
        "select %1 from %2 left join baseinfo on %2.BID=baseinfo.BID where %2.id=? order by baseinfo.sflz "
        "limit 1")
                                           .arg(columns.join(QLatin1Char(',')), table));
    statement.bind(1, id);
    if (!statement.next())
        return std::nullopt;
    SubrecordEntry entry;
    entry.adding = false;
    entry.id = id;
    entry.bid = statement.text(0);
    entry.name = statement.text(1);
    for (int i = 0; i < m_module.entryFields.size(); ++i)
        entry.values.append({ m_module.entryFields[i].column, statement.text(i + 2) });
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
    Statement statement = m_db.prepare(
        QStringLiteral("select %1 from %2 inner join baseinfo on %2.BID=baseinfo.BID where %2.id=? order by "
                       "baseinfo.sflz limit 1")
            .arg(columns.join(QLatin1Char(',')), m_module.table));
    statement.bind(1, id);
    if (statement.next()) {
        for (int i = 0; i < m_module.employeeFields.size(); ++i)
            values.insert(m_module.employeeFields[i].column, statement.text(i));
    }
    return values;
}

std::optional<Refusal> SubrecordStore::check(const SubrecordEntry& entry)
{
    if (entry.bid.trimmed().isEmpty())
        return Refusal { kNumberMissing, QStringLiteral("提示"), Refusal::Icon::Information, QStringLiteral("IDEdt") };
    if (!matchesCurrentEmployee(entry.bid, entry.name))
        return Refusal { m_module.texts.mismatch, QStringLiteral("错误"), Refusal::Icon::Error,
            QStringLiteral("IDEdt") };
    for (const EntryField& field : m_module.entryFields) {
        if (!field.requiredText.isEmpty() && entry.value(field.column).trimmed().isEmpty())
            return Refusal { field.requiredText, QStringLiteral("提醒"), Refusal::Icon::Warning, field.objectName };
    }
    for (const EntryField& field : m_module.entryFields) {
        QString text = entry.value(field.column).trimmed();
        if (field.kind == EntryField::Kind::Date && !text.isEmpty() && !DateEntry::normalise(text))
            return Refusal { DateEntry::kWrongFormatMessage, QStringLiteral("提示"), Refusal::Icon::Information,
                field.objectName };
    }
    return std::nullopt;
}

QVariant SubrecordStore::storedValue(const EntryField& field, const QString& text) const
{
    QString trimmed = text.trimmed();
    if (field.kind == EntryField::Kind::Date) {
        // An emptied date is cleared, so that a dropped renewal no longer falls due.
        std::optional<QString> date = DateEntry::normalise(trimmed);
        return date ? QVariant(*date) : QVariant();
    }
    return trimmed;
}

std::optional<Refusal> SubrecordStore::save(SubrecordEntry& entry)
{
    if (std::optional<Refusal> refusal = check(entry))
        return refusal;
    Transaction transaction(m_db);
    if (m_module.hooks.beforeWrite) {
        if (std::optional<Refusal> refusal = m_module.hooks.beforeWrite(m_db, entry))
            return refusal;
    }
    write(entry);
    if (m_module.hooks.afterWrite)
        m_module.hooks.afterWrite(m_db, entry);
    transaction.commit();
    return std::nullopt;
}

void SubrecordStore::write(SubrecordEntry& entry)
{
    QStringList columns;
    QList<QVariant> values;
    for (const EntryField& field : m_module.entryFields) {
        columns << field.column;
        values << storedValue(field, entry.value(field.column));
    }
    QString sql;
    if (entry.adding) {
        columns.prepend(QStringLiteral("BID"));
        values.prepend(entry.bid.trimmed());
        sql = QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(m_module.table, columns.join(QLatin1Char(',')),
                      QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    } else {
        sql = QStringLiteral("update %1 set %2=? where id=?").arg(m_module.table, columns.join(QStringLiteral("=?,")));
        values << entry.id;
    }
    Statement statement = m_db.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values[i]);
    statement.run();
    if (entry.adding)
        entry.id = m_db.lastInsertId();
}

void SubrecordStore::remove(qint64 id)
{
    m_db.execute(QStringLiteral("delete from %1 where id=?").arg(m_module.table), { id });
}
