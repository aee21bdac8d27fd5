/*
 * Lists, checks and deletes resigned records in baseinfo. firstMissing lets a caller find a
 * vanished row beforehand, but remove relies on its own row counts, since a record can still go
 * between the two calls.
 */
#include "changes/ResignedArchive.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"

namespace ResignedArchive {

GridSource listing(const StaffFilter& filter)
{
    GridSource source;
    source.from = QStringLiteral("baseinfo");
    source.key = QStringLiteral("id");
    // The brackets keep an "or" in the filter from escaping sflz=1: "a or b and sflz=1" would also
    // list current staff meeting a. The added test has no placeholder, so the filter's values
    // still fit.
    source.condition = filter.condition.trimmed().isEmpty() ? QStringLiteral("sflz=1")
                                                            : QStringLiteral("(%1) and sflz=1").arg(filter.condition);
    source.values = filter.values;
    return source;
}

std::optional<ArchiveRow> firstMissing(Database& db, const QList<ArchiveRow>& rows)
{
    Statement count = db.prepare(QStringLiteral("select count(*) from baseinfo where id=? and sflz=1"));
    for (const ArchiveRow& row : rows) {
        count.reset();
        count.bind(1, row.id);
        if (!count.next() || count.integer(0) == 0)
            return row;
    }
    return std::nullopt;
}

void remove(Database& db, const QList<ArchiveRow>& rows)
{
    ChangeScope changeScope(db, ChangeKind::ArchiveDeletion);
    Transaction transaction(db);
    Statement erase = db.prepare(QStringLiteral("delete from baseinfo where id=? and sflz=1"));
    for (const ArchiveRow& row : rows) {
        erase.reset();
        erase.bind(1, row.id);
        // A reinstated employee has sflz=0 and counts as missing here too. A repeated id fails on
        // its second turn and undoes the whole deletion.
        if (erase.run() != 1)
            throw DbError(missingText(row.bid));
    }
    transaction.commit();
}

QString missingText(const QString& bid)
{
    return QStringLiteral("所选择编号为：%1 的员工不存在，可能已被其它客户端删除！").arg(bid);
}

} // namespace ResignedArchive
