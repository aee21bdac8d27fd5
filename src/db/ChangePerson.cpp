#include "db/ChangePerson.h"

namespace {

QString quotedText(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The record that holds a number: a current one first. A resignation row belongs to the
// resigned person when a current employee has taken his number since.
QString holder(const QString& table, const QString& number)
{
    const bool resignedFirst = table == QLatin1String("lzda");
    return QStringLiteral("(select id from baseinfo where BID=%1 order by sflz%2, id limit 1)")
        .arg(number, resignedFirst ? QStringLiteral(" desc") : QString());
}

// The person the row's last entry was written for (none for an entry from before the history
// kept the person). Exactly the row's index, read backwards: one step however long the history.
QString lastWrittenFor(const QString& table, const QString& key)
{
    return QStringLiteral("(select pid from change_history where tbl=%1 and rid=%2 order by id desc limit 1)")
        .arg(quotedText(table), key);
}

} // namespace

QString ChangePerson::expression(const Row& row)
{
    if (row.table == QLatin1String("baseinfo"))
        return row.key;
    if (row.number.isEmpty())
        return QStringLiteral("null");
    if (row.action == QLatin1String("I"))
        return holder(row.table, row.number);
    if (row.action == QLatin1String("D"))
        return QStringLiteral("coalesce(%1, %2)")
            .arg(lastWrittenFor(row.table, row.key), holder(row.table, row.number));
    // A row moved to a number nobody holds yet (its record is renumbered after it) stays his.
    return QStringLiteral("coalesce(case when %1=%2 then null else %3 end, %4, %3)")
        .arg(row.number, row.oldNumber, holder(row.table, row.number), lastWrittenFor(row.table, row.key));
}
