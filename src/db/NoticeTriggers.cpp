/*
 * Makes and checks the PostgreSQL triggers that report changes through pg_notify. install() builds
 * one script, the shared function first and then two triggers per table, while installed() looks
 * for the same two trigger names on the same list of tables. ensure() leaves the choice to the
 * engine.
 */
#include "db/NoticeTriggers.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/Dialect.h"
#include "db/EngineServices.h"
#include "db/Statement.h"

#include <QSet>

namespace {

// The trigger level is tested first because a statement trigger has no old or new row to take an
// id from. A change to row 17 of table t sends "t 17", a truncate sends "t". Returning null is
// fine, as PostgreSQL ignores the result of an after trigger.
const char kFunction[] = R"SQL(
create or replace function change_notice() returns trigger language plpgsql as $$
begin
  if tg_level = 'STATEMENT' then
    perform pg_notify('/*CHANNEL*/', tg_table_name);
  elsif tg_op = 'DELETE' then
    perform pg_notify('/*CHANNEL*/', tg_table_name || ' ' || old.id);
  else
    perform pg_notify('/*CHANNEL*/', tg_table_name || ' ' || new.id);
  end if;
  return null;
end $$;
)SQL";

// The tables whose changes other programs show; the history and the derived counts follow them.
QStringList noticedTables(Database& db)
{
    const QStringList present = db.dialect().tables(db);
    // A recorded table that this archive lacks is left out, or the script would fail on it.
    QStringList tables;
    for (const QString& table : ChangeCapture::recordedTables()) {
        if (present.contains(table.toLower()))
            tables << table.toLower();
    }
    return tables;
}

QSet<QString> tablesWithTrigger(Database& db, const QString& trigger)
{
    // Only tables visible on the search path count, so a trigger of the same name in another
    // schema is not mistaken for this one.
    Statement rows = db.prepare(QStringLiteral("select c.relname::text from pg_trigger t join pg_class c "
                                               "on c.oid=t.tgrelid where pg_table_is_visible(c.oid) and t.tgname=?"));
    rows.bind(1, trigger);
    QSet<QString> tables;
    while (rows.next())
        tables.insert(rows.text(0));
    return tables;
}

} // namespace

QString NoticeTriggers::channel()
{
    return QStringLiteral("chengchuan_changes");
}

bool NoticeTriggers::installed(Database& db)
{
    const QStringList tables = noticedTables(db);
    const QSet<QString> rows = tablesWithTrigger(db, QStringLiteral("change_notice"));
    const QSet<QString> emptied = tablesWithTrigger(db, QStringLiteral("change_notice_truncate"));
    // Both triggers are required, since a truncate fires no row triggers.
    for (const QString& table : tables) {
        if (!rows.contains(table) || !emptied.contains(table))
            return false;
    }
    return true;
}

void NoticeTriggers::install(Database& db)
{
    QString sql = QString::fromUtf8(kFunction).replace(QStringLiteral("/*CHANNEL*/"), channel());
    for (const QString& table : noticedTables(db)) {
        // Names come from the fixed list of tables above.
        const bool hasId = db.dialect().hasColumn(db, table, QStringLiteral("id"));
        sql += QStringLiteral("create or replace trigger change_notice after insert or update or delete on %1 "
                              "for each %2 execute function change_notice();\n"
                              "create or replace trigger change_notice_truncate after truncate on %1 "
                              "for each statement execute function change_notice();\n")
                   .arg(table, hasId ? QStringLiteral("row") : QStringLiteral("statement"));
    }
    db.executeScript(sql);
}

void NoticeTriggers::ensure(Database& db)
{
    db.engine().ensureNoticeTriggers();
}
