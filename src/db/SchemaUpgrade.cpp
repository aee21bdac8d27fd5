#include "db/SchemaUpgrade.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"

namespace {

using Step = void (*)(Database&);

// The change history: one row per changed row of the archive, hash-chained (ChangeCapture).
void addChangeHistory(Database& db)
{
    db.executeScript(ChangeCapture::historySchema());
}

// The right to see the history, given to the administrator, who holds every right.
void addChangeHistoryRight(Database& db)
{
    if (SchemaUpgrade::hasColumn(db, QStringLiteral("operator"), QStringLiteral("biangeng")))
        return;
    SchemaUpgrade::addColumnIfMissing(
        db, QStringLiteral("operator"), QStringLiteral("biangeng"), QStringLiteral("integer not null default 0"));
    db.execute(QStringLiteral("update operator set biangeng=1 where username=?"), { QStringLiteral("管理员") });
}

// The upgrade steps, oldest first. A step must be safe to run on a file that already has
// what it adds.
const Step kSteps[] = {
    nullptr,
    addChangeHistory,
    addChangeHistoryRight,
};

} // namespace

void SchemaUpgrade::apply(Database& db)
{
    Transaction transaction(db);
    for (Step step : kSteps) {
        if (step)
            step(db);
    }
    transaction.commit();
}

bool SchemaUpgrade::hasTable(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"), { table })
               .toInt()
        > 0;
}

bool SchemaUpgrade::hasColumn(Database& db, const QString& table, const QString& column)
{
    Statement columns = db.prepare(QStringLiteral("pragma table_info(%1)").arg(table));
    while (columns.next()) {
        if (columns.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void SchemaUpgrade::addColumnIfMissing(
    Database& db, const QString& table, const QString& column, const QString& declaration)
{
    if (!hasColumn(db, table, column))
        db.execute(QStringLiteral("alter table %1 add column %2 %3").arg(table, column, declaration));
}
