/*
 * Resolves an employee number to one baseinfo row, either as SQL text to embed in larger queries
 * or by a direct query. Both forms sort by sflz and then id, and must stay alike so that lists and
 * single lookups agree.
 */
#include "records/NumberHolder.h"

#include "db/Database.h"

namespace NumberHolder {

QString holderId(const QString& numberColumn, bool resignedOnly)
{
    // The column name goes in as plain text and must be qualified: a bare BID would mean b.BID and
    // match every row.
    return QStringLiteral("(select b.id from baseinfo b where b.BID=%1%2 order by b.sflz, b.id limit 1)")
        .arg(numberColumn, resignedOnly ? QStringLiteral(" and b.sflz=1") : QString());
}

QString joined(const QString& table, bool resignedOnly)
{
    return QStringLiteral("%1 inner join baseinfo on baseinfo.id=%2")
        .arg(table, holderId(table + QStringLiteral(".BID"), resignedOnly));
}

std::optional<qint64> holderOf(Database& db, const QString& bid)
{
    QVariant id
        = db.scalar(QStringLiteral("select id from baseinfo where BID=? order by sflz, id limit 1"), { bid.trimmed() });
    // Without this test a missing id would convert to 0.
    return id.isValid() && !id.isNull() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

std::optional<QString> resignedHolder(Database& db, const QString& bid)
{
    Statement row = db.prepare(QStringLiteral("select Name from baseinfo where BID=? and sflz<>0 order by id limit 1"));
    row.bind(1, bid.trimmed());
    // An empty name still counts as a holder.
    if (!row.next())
        return std::nullopt;
    return row.text(0);
}

QString refusalText(const QString& resignedName)
{
    return QStringLiteral("该编号已被离职人员“%1”使用，请换一个编号。").arg(resignedName);
}

} // namespace NumberHolder
