/*
 * Applies the same add, rename and delete rules to whichever value list its definition names.
 * Table and column names come from the ReferenceListDef and are set into the SQL text, while ids
 * and values are bound. Add and rename trim and check the name first, then test for duplicates
 * inside the transaction that writes, and report a refusal as an outcome.
 */
#include "lists/ReferenceList.h"

#include "base/TextRules.h"
#include "db/ChangeCapture.h"
#include "db/ColumnValues.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"

// The definition is held by reference, so it has to outlive this object.
ReferenceList::ReferenceList(Database& db, const ReferenceListDef& def)
    : m_db(db)
    , m_def(def)
    , m_table(QString::fromLatin1(def.table))
    , m_column(QString::fromLatin1(def.valueColumn))
{
}

const ReferenceListDef& ReferenceList::def() const
{
    return m_def;
}

QList<ReferenceEntry> ReferenceList::entries()
{
    QList<ReferenceEntry> result;
    Statement rows = m_db.prepare(QStringLiteral("select id, %1 from %2 order by id").arg(m_column, m_table));
    while (rows.next())
        result.append({ rows.integer(0), rows.text(1) });
    return result;
}

// Saved here means only that there is no objection to the name; nothing has been written yet.
EntryOutcome ReferenceList::checkName(const QString& name) const
{
    if (name.isEmpty())
        return EntryOutcome::EmptyName;
    if (containsQuote(name))
        return EntryOutcome::NameHasQuote;
    return EntryOutcome::Saved;
}

bool ReferenceList::exists(const QString& name)
{
    QString sql = QStringLiteral("select count(*) from %1 where %2=?").arg(m_table, m_column);
    return m_db.scalar(sql, { name }).toLongLong() > 0;
}

EntryResult ReferenceList::add(const QString& name)
{
    ChangeScope changeScope(m_db, ChangeKind::ReferenceList);
    QString value = name.trimmed();
    EntryOutcome check = checkName(value);
    if (check != EntryOutcome::Saved)
        return { check, {} };
    Transaction transaction(m_db);
    if (exists(value))
        return { EntryOutcome::Duplicate, {} };
    m_db.execute(QStringLiteral("insert into %1 (%2) values (?)").arg(m_table, m_column), { value });
    // The insert supplies just the text, so the id the table assigned is read back for the
    // caller's entry.
    qint64 id = m_db.lastInsertId();
    transaction.commit();
    return { EntryOutcome::Saved, { id, value } };
}

EntryResult ReferenceList::rename(qint64 id, const QString& name)
{
    ChangeScope changeScope(m_db, ChangeKind::ReferenceList);
    QString value = name.trimmed();
    EntryOutcome check = checkName(value);
    if (check != EntryOutcome::Saved)
        return { check, {} };
    Transaction transaction(m_db);
    // The old text is needed twice: to notice an unchanged name, and to find the records that
    // carry it.
    QVariant old = m_db.scalar(QStringLiteral("select %1 from %2 where id=?").arg(m_column, m_table), { id });
    if (!old.isValid())
        return { EntryOutcome::Missing, {} };
    if (old.toString() == value)
        return { EntryOutcome::Saved, { id, value } };
    // The entry's own row cannot match here, because an unchanged name has already returned.
    if (exists(value))
        return { EntryOutcome::Duplicate, {} };
    // A list without a baseinfo column has no record text to carry along, so only its own row
    // changes.
    if (m_def.baseinfoColumn) {
        QString column = QString::fromLatin1(m_def.baseinfoColumn);
        ColumnValues::replace(m_db, QStringLiteral("baseinfo"), column, old.toString(), value);
    }
    m_db.execute(QStringLiteral("update %1 set %2=? where id=?").arg(m_table, m_column), { value, id });
    transaction.commit();
    return { EntryOutcome::Saved, { id, value } };
}

void ReferenceList::remove(qint64 id)
{
    ChangeScope changeScope(m_db, ChangeKind::ReferenceList);
    m_db.execute(QStringLiteral("delete from %1 where id=?").arg(m_table), { id });
}
