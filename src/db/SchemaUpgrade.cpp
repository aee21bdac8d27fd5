#include "db/SchemaUpgrade.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/Dialect.h"
#include "db/RowVersions.h"
#include "db/Statement.h"
#include "db/Transaction.h"

namespace {

using Step = void (*)(Database&);

// The retirement category of each person, the probation end of a contract, the retirement
// and probation reminders and the day of the last start (so reminders cover the days the
// program was not opened).
void addStatutoryDates(Database& db)
{
    SchemaUpgrade::addColumnIfMissing(db, QStringLiteral("baseinfo"), QStringLiteral("txlb"), QStringLiteral("text"));
    if (SchemaUpgrade::hasTable(db, QStringLiteral("basetemp")))
        SchemaUpgrade::addColumnIfMissing(
            db, QStringLiteral("basetemp"), QStringLiteral("txlb"), QStringLiteral("text"));
    SchemaUpgrade::addColumnIfMissing(db, QStringLiteral("ldht"), QStringLiteral("Syqz"), QStringLiteral("text"));
    const std::pair<const char*, const char*> settings[] = {
        { "istuixiu", "integer default 0" },
        { "alertuixiu", "integer default 90" },
        { "iszhuanzheng", "integer default 0" },
        { "alerzhuanzheng", "integer default 15" },
        { "laststart", "text" },
    };
    for (const auto& [column, declaration] : settings)
        SchemaUpgrade::addColumnIfMissing(
            db, QStringLiteral("baseset"), QLatin1String(column), QLatin1String(declaration));
    const QString caption = QStringLiteral("退休类别");
    if (db.scalar(QStringLiteral("select count(*) from zdsz where biao='baseinfo' and zd='txlb'")).toInt() == 0)
        db.execute(QStringLiteral("insert into zdsz (biao, zd, zd_name, old_name, sg, sm) "
                                  "values ('baseinfo', 'txlb', ?, ?, 1, ?)"),
            { caption, caption, QStringLiteral("可以修改") });
    if (db.scalar(QStringLiteral("select count(*) from fieldshow where table_name='baseinfo' and field_name='txlb'"))
            .toInt()
        == 0)
        db.execute(QStringLiteral("insert into fieldshow (table_name, field_name, f_name, f_width, index_id, is_show) "
                                  "select 'baseinfo', 'txlb', ?, 180, coalesce(max(index_id), -1) + 1, 1 "
                                  "from fieldshow where table_name='baseinfo'"),
            { caption });
}

// The change history: one row per changed row of the archive, hash-chained (ChangeCapture).
void addChangeHistory(Database& db)
{
    db.executeScript(db.dialect().renderSchema(ChangeCapture::historySchema()));
}

// The right to see the history, given to the administrator, who holds every right.
void addChangeHistoryRight(Database& db)
{
    if (!SchemaUpgrade::hasTable(db, QStringLiteral("operator"))
        || SchemaUpgrade::hasColumn(db, QStringLiteral("operator"), QStringLiteral("biangeng")))
        return;
    SchemaUpgrade::addColumnIfMissing(
        db, QStringLiteral("operator"), QStringLiteral("biangeng"), QStringLiteral("integer not null default 0"));
    db.execute(QStringLiteral("update operator set biangeng=1 where username=?"), { QStringLiteral("管理员") });
}

// The version of each row a form edits, so that a save over another clerk's change is refused.
void addRowVersions(Database& db)
{
    RowVersions::ensure(db);
}

// The upgrade steps, oldest first. A step must be safe to run on a file that already has
// what it adds.
const Step kSteps[] = {
    addStatutoryDates,
    addChangeHistory,
    addChangeHistoryRight,
    addRowVersions,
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
    return db.dialect().hasTable(db, table);
}

bool SchemaUpgrade::hasColumn(Database& db, const QString& table, const QString& column)
{
    return db.dialect().hasColumn(db, table, column);
}

void SchemaUpgrade::addColumnIfMissing(
    Database& db, const QString& table, const QString& column, const QString& declaration)
{
    if (!hasColumn(db, table, column))
        db.execute(QStringLiteral("alter table %1 add column %2 %3")
                       .arg(table, column, db.dialect().renderSchema(declaration)));
}
