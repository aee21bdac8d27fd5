#include "db/SchemaUpgrade.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Dialect.h"
#include "db/EngineServices.h"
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

// Sensitive personal information: the administrator's classes of fields, the reveals of masked
// values (recorded in the change history like a change), the record of every print and export,
// and the rights to see masked values in full and to read that record, given to the administrator.
void addSensitiveInformation(Database& db)
{
    if (!SchemaUpgrade::hasTable(db, QStringLiteral("field_class")))
        db.executeScript(db.dialect().renderSchema(SchemaUpgrade::sensitiveInformationSchema()));
    if (!SchemaUpgrade::hasTable(db, QStringLiteral("operator")))
        return;
    for (const char* right : { "chakanmingan", "chulijilu" }) {
        if (SchemaUpgrade::hasColumn(db, QStringLiteral("operator"), QLatin1String(right)))
            continue;
        SchemaUpgrade::addColumnIfMissing(
            db, QStringLiteral("operator"), QLatin1String(right), QStringLiteral("integer not null default 0"));
        db.execute(QStringLiteral("update operator set %1=1 where username=?").arg(QLatin1String(right)),
            { QStringLiteral("管理员") });
    }
}

// Each history entry names the personnel record it belongs to, so that a person's history
// holds together across new numbers; the rows of a table are found by their key, a person by
// the name an entry gives him.
void addHistoryPerson(Database& db)
{
    if (!SchemaUpgrade::hasTable(db, QStringLiteral("change_history")))
        return;
    if (SchemaUpgrade::hasColumn(db, QStringLiteral("change_history"), QStringLiteral("pid"))
        && db.dialect().hasIndex(db, QStringLiteral("idx_change_history_row"))
        && db.dialect().hasIndex(db, QStringLiteral("idx_change_history_pid"))
        && db.dialect().hasIndex(db, QStringLiteral("idx_change_history_label")))
        return;
    SchemaUpgrade::addColumnIfMissing(
        db, QStringLiteral("change_history"), QStringLiteral("pid"), QStringLiteral("integer"));
    db.executeScript(QStringLiteral("create index if not exists idx_change_history_row on change_history(tbl, rid);"
                                    "create index if not exists idx_change_history_pid on change_history(pid);"
                                    "create index if not exists idx_change_history_label on change_history(label);"));
}

// The signed checkpoints of the history and the archive's key that signs them.
void addChangeCheckpoints(Database& db)
{
    if (SchemaUpgrade::hasTable(db, QStringLiteral("change_checkpoint"))
        && SchemaUpgrade::hasTable(db, QStringLiteral("change_signing")))
        return;
    db.executeScript(db.dialect().renderSchema(QStringLiteral(
        "create table if not exists change_checkpoint (id integer primary key autoincrement, at text not null, "
        "entries integer not null, root text not null, public_key text, signature text);"
        "create table if not exists change_signing (id integer primary key autoincrement, public_key text not null, "
        "secret_key text not null);")));
}

// Whether the administrator was asked to switch on the retirement and probation reminders,
// which archives of earlier versions have off (new archives are delivered with them on).
void addStatutoryReminderQuestion(Database& db)
{
    SchemaUpgrade::addColumnIfMissing(
        db, QStringLiteral("baseset"), QStringLiteral("statutory_asked"), QStringLiteral("integer default 0"));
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
    addSensitiveInformation,
    addHistoryPerson,
    addChangeCheckpoints,
    addStatutoryReminderQuestion,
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

QString SchemaUpgrade::sensitiveInformationSchema()
{
    return QStringLiteral(
        "create table field_class (id integer primary key autoincrement, tbl text not null default '', "
        "col text not null default '', sensitive integer not null default 0, mask text);"
        "create table sensitive_reveal (id integer primary key autoincrement, BID text, tbl text not null default '', "
        "rid integer, col text not null default '', reason text not null default '', summary text);"
        "create table processing_log (id integer primary key autoincrement, at text not null default '', "
        "operator text, host text, what text not null default '', persons integer not null default 0, "
        "masked integer not null default 0, target text);"
        "create index idx_processing_log_at on processing_log(at);");
}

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
    // Where the program's account may not change the structure, the owner made everything
    // and wrote its version. That is read before any write begins, so a start never queues
    // behind another clerk's save.
    const EngineServices& engine = db.engine();
    if (!engine.ownsSchema()) {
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
        if (std::optional<DbError> refused = engine.upgradeRefusal(found, version(), error))
            throw *refused;
        throw;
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
