/*
 * Makes a row's version rise by one on an update, through a trigger or through the writer's own
 * assignment from countedIn(). Both triggers step in only when the number was left unchanged, so
 * the two ways do not count twice. ensure() adds what complete() finds lacking and leaves making
 * the trigger to the engine's services.
 */
#include "db/RowVersions.h"

#include "db/Database.h"
#include "db/Dialect.h"
#include "db/EngineServices.h"
#include "db/SchemaUpgrade.h"
#include "db/Transaction.h"

namespace {

QString triggerName(const QString& table)
{
    return table + QStringLiteral("_row_version");
}

} // namespace

// The file's trigger writes the row once more, only when the writer left the number as it was
// (so it does not run again for its own write).
QString RowVersions::fileTrigger(const QString& table)
{
    // A row at 4 updated without its version has 4 before and after, so the trigger writes 5; that
    // write goes from 4 to 5 and no longer meets the condition. "is" also matches null with null,
    // and such a row is counted to 1.
    return QStringLiteral("create trigger if not exists %1 after update on %2 "
                          "when new.row_version is old.row_version begin "
                          "update %2 set row_version = coalesce(old.row_version, 0) + 1 where id = new.id; end")
        .arg(triggerName(table), table);
}

namespace {

// The server counts the number up in the row being written.
const char kServerFunction[] = R"SQL(
create or replace function row_version_count() returns trigger language plpgsql as $$
begin
    if new.row_version is not distinct from old.row_version then
        new.row_version := coalesce(old.row_version, 0) + 1;
    end if;
    return new;
end $$;
)SQL";

} // namespace

QString RowVersions::serverTrigger(const QString& table)
{
    // The function comes first because the trigger names it.
    return QString::fromUtf8(kServerFunction)
        + QStringLiteral("create or replace trigger %1 before update on %2 "
                         "for each row execute function row_version_count()")
              .arg(triggerName(table), table);
}

QString RowVersions::column()
{
    return QStringLiteral("row_version");
}

const QStringList& RowVersions::tables()
{
    static const QStringList names = { QStringLiteral("baseinfo"), QStringLiteral("ldht"), QStringLiteral("qingjia"),
        QStringLiteral("gongzi"), QStringLiteral("dfgl"), QStringLiteral("zhengjian"), QStringLiteral("peixun"),
        QStringLiteral("gangwei"), QStringLiteral("gongshang"), QStringLiteral("dacl") };
    return names;
}

bool RowVersions::isVersionColumn(const QString& name)
{
    return name.compare(column(), Qt::CaseInsensitive) == 0;
}

QString RowVersions::countedIn(const QString& table)
{
    return tables().contains(table, Qt::CaseInsensitive) ? QStringLiteral(", %1=%1+1").arg(column()) : QString();
}

bool RowVersions::complete(Database& db)
{
    const Dialect& dialect = db.dialect();
    for (const QString& table : tables()) {
        if (dialect.hasTable(db, table)
            && (!dialect.hasColumn(db, table, column()) || !dialect.hasTrigger(db, triggerName(table))))
            return false;
    }
    return true;
}

void RowVersions::ensure(Database& db)
{
    // Asked before the transaction begins, so a complete archive is only read.
    if (complete(db))
        return;
    const Dialect& dialect = db.dialect();
    Transaction transaction(db);
    for (const QString& table : tables()) {
        // On an archive without the personnel file, addRowVersions passes over dacl here;
        // addPersonnelFile makes that table later and calls ensure() again.
        if (!dialect.hasTable(db, table))
            continue;
        // The column goes in before the trigger that counts it.
        SchemaUpgrade::addColumnIfMissing(db, table, column(), QStringLiteral("integer not null default 0"));
        if (dialect.hasTrigger(db, triggerName(table)))
            continue;
        db.engine().createRowVersionTrigger(table);
    }
    transaction.commit();
}
