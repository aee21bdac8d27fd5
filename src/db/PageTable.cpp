/*
 * Answers the PageObjects calls with plain queries on page_object, looking objects up by name.
 * They run on the caller's connection, so inside its transaction the objects and the rows that
 * name them commit or roll back together.
 */
#include "db/PageTable.h"

#include "db/Database.h"
#include "db/Statement.h"

PageTable::PageTable(Database& db)
    : m_db(db)
{
}

bool PageTable::contains(const QString& name)
{
    return m_db.scalar(QStringLiteral("select count(*) from page_object where name=?"), { name }).toInt() > 0;
}

std::optional<QByteArray> PageTable::read(const QString& name)
{
    Statement row = m_db.prepare(QStringLiteral("select data from page_object where name=?"));
    row.bind(1, name);
    if (!row.next())
        return std::nullopt;
    return row.blob(0);
}

void PageTable::write(const QString& name, const QByteArray& sealed)
{
    // An existing row stays as it is, since equal names mean equal pages. To replace damaged
    // bytes, remove() must come first.
    if (contains(name))
        return;
    m_db.execute(QStringLiteral("insert into page_object (name, data) values (?, ?)"), { name, sealed });
}

void PageTable::flush()
{
    // The rows are written in the transaction of the change.
}

void PageTable::remove(const QString& name)
{
    m_db.execute(QStringLiteral("delete from page_object where name=?"), { name });
}

QStringList PageTable::names()
{
    Statement rows = m_db.prepare(QStringLiteral("select name from page_object order by name"));
    QStringList found;
    while (rows.next())
        found << rows.text(0);
    return found;
}
