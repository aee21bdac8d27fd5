#include "db/SchemaUpgrade.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Dialect.h"
#include "db/NoticeTriggers.h"
#include "db/PersonnelFileTables.h"
#include "db/RowVersions.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <iterator>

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
    // Even "if not exists" needs the right to create: on a server only the owner has it.
    if (SchemaUpgrade::hasTable(db, QStringLiteral("change_history"))
        && db.dialect().hasIndex(db, QStringLiteral("idx_change_history_grp"))
        && db.dialect().hasIndex(db, QStringLiteral("idx_change_history_bid")))
        return;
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

// On a server, the triggers that tell other programs which rows changed. The program's own
// role cannot make them: the archive is built or uploaded with them, and this finds them.
void addChangeNotices(Database& db)
{
    NoticeTriggers::ensure(db);
}

// The version the archive's structure has reached: one row, written when the steps ran.
void addSchemaVersion(Database& db)
{
    if (!SchemaUpgrade::hasTable(db, QStringLiteral("schema_version")))
        db.execute(QStringLiteral("create table schema_version (version integer not null)"));
}

// The version of each row a form edits, so that a save over another clerk's change is refused.
void addRowVersions(Database& db)
{
    RowVersions::ensure(db);
}

// The sub-record rows edited in the entry dialogs get their versions too.
void addSubrecordRowVersions(Database& db)
{
    RowVersions::ensure(db);
}

// The personnel file: its tables and page key, the cadre class list, and its three rights,
// given to the administrator, who holds every right.
void addPersonnelFile(Database& db)
{
    PersonnelFileTables::ensure(db);
    RowVersions::ensure(db);
    if (!SchemaUpgrade::hasTable(db, QStringLiteral("operator"))
        || SchemaUpgrade::hasColumn(db, QStringLiteral("operator"), QStringLiteral("dacl")))
        return;
    for (const char* right : { "dacl", "dacl_edit", "dacl_output" }) {
        SchemaUpgrade::addColumnIfMissing(
            db, QStringLiteral("operator"), QLatin1String(right), QStringLiteral("integer not null default 0"));
    }
    db.execute(QStringLiteral("update operator set dacl=1, dacl_edit=1, dacl_output=1 where username=?"),
        { QStringLiteral("管理员") });
}

// The upgrade steps, oldest first; only ever appended to, since the archive's version is the
// number of steps it has been through. A step must be safe to run on a file that already has
// what it adds.
const Step kSteps[] = {
    addStatutoryDates,
    addChangeHistory,
    addChangeHistoryRight,
    addChangeNotices,
    addSchemaVersion,
    addRowVersions,
    addSubrecordRowVersions,
    addPersonnelFile,
};

void writeVersion(Database& db, int version)
{
    db.execute(QStringLiteral("delete from schema_version"));
    db.execute(QStringLiteral("insert into schema_version (version) values (?)"), { version });
}

void runSteps(Database& db, int found)
{
    for (Step step : kSteps) {
        if (step)
            step(db);
    }
    if (found != SchemaUpgrade::version())
        writeVersion(db, SchemaUpgrade::version());
}

} // namespace

int SchemaUpgrade::version()
{
    return int(std::size(kSteps));
}

int SchemaUpgrade::storedVersion(Database& db)
{
    if (!hasTable(db, QStringLiteral("schema_version")))
        return 0;
    return db.scalar(QStringLiteral("select max(version) from schema_version")).toInt();
}

namespace {

void refuseNewer(int found)
{
    if (found > SchemaUpgrade::version())
        throw DbError(QStringLiteral("档案是由较新版本的程序建立或升级的（档案结构第 %1 版，本程序只认识到第 %2 版），"
                                     "本程序不能使用它。请向系统管理员索取新版的程序。")
                          .arg(found)
                          .arg(SchemaUpgrade::version()));
}

} // namespace

void SchemaUpgrade::apply(Database& db)
{
    // On a server the program's account may not make tables or triggers: the owner made
    // everything when building, uploading or upgrading the archive, and wrote its version.
    // That is read before any write begins, so a start never queues behind another clerk's save.
    if (!db.isLocalFile()) {
        const int stored = storedVersion(db);
        refuseNewer(stored);
        if (stored == version())
            return;
    }
    Transaction transaction(db);
    const int found = storedVersion(db);
    refuseNewer(found);
    try {
        runSteps(db, found);
    } catch (const DbError& error) {
        if (db.isLocalFile())
            throw;
        throw DbError(QStringLiteral("服务器上的档案是由较早版本的程序建立的（档案结构第 %1 版，本程序需要第 %2 版），"
                                     "本程序的数据库账号无权升级它。请系统管理员在服务器上运行 makedb 的 --upgrade "
                                     "升级档案后再打开。\n（%3）")
                          .arg(found)
                          .arg(version())
                          .arg(error.message()));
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
