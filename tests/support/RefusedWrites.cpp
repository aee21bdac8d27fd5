/*
 * Installs a trigger that raises the given message before the write: one statement for a local
 * file, a function plus a trigger for the server.
 */
#include "support/RefusedWrites.h"

#include "db/Database.h"

namespace {

QString quoted(const QString& text)
{
    // Doubles inner quotes, so it's becomes 'it''s'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

void refuseWrites(Database& db, const QString& name, const QString& table, const QString& event, const QString& message,
    const QString& condition)
{
    if (db.isLocalFile()) {
        db.execute(QStringLiteral("create trigger %1 before %2 on %3 %4 begin select raise(abort, %5); end")
                       .arg(name, event, table, condition.isEmpty() ? QString() : QStringLiteral("when ") + condition,
                           quoted(message)));
        return;
    }
    // When the condition is false the function must return a row for the write to proceed. In a
    // delete trigger new is null, which would silently skip the delete, hence old.
    const QString row = event.startsWith(QLatin1String("delete")) ? QStringLiteral("old") : QStringLiteral("new");
    db.executeScript(
        QStringLiteral("create function %1_refuse() returns trigger language plpgsql as $$ begin "
                       "if %2 then raise exception using message = %3; end if; return %4; end $$; "
                       "create trigger %1 before %5 on %6 for each row execute function %1_refuse();")
            .arg(name, condition.isEmpty() ? QStringLiteral("true") : condition, quoted(message), row, event, table));
}
