#include "db/WriterLock.h"

#include "db/ConnectedClerks.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"

#include <atomic>

namespace {

constexpr int kDefaultWait = 10000;
// The lock's number on the server, the same in every program: "ccwrite".
constexpr qint64 kWriterLock = 0x63637772697465;

std::atomic<int> waitMilliseconds { kDefaultWait };

const QString kBusy = QStringLiteral("其他操作员正在保存，请稍后再试。");

// The program holding the writers' lock, by the name it gives its connection; nothing when
// it let go meanwhile or named no operator yet.
std::optional<ConnectedClerk> holder(Database& db)
{
    Statement found = db.prepare(QStringLiteral(
        "select a.application_name::text from pg_locks l join pg_stat_activity a on a.pid = l.pid "
        "where l.granted and l.pid <> pg_backend_pid() "
        "and l.database = (select oid from pg_database where datname = current_database()) "
        "and ((l.locktype = 'relation' and l.mode = 'ExclusiveLock' "
        "and l.relation = to_regclass(quote_ident(current_schema()) || '.writer_lock')) "
        "or (l.locktype = 'advisory' and l.classid::bigint = ? and l.objid::bigint = ? and l.objsubid = 1)) "
        "limit 1"));
    found.bind(1, kWriterLock >> 32);
    found.bind(2, kWriterLock & 0xffffffff);
    if (!found.next())
        return std::nullopt;
    std::optional<ConnectedClerk> clerk = ConnectedClerks::fromApplicationName(found.text(0));
    if (!clerk || clerk->operatorName.isEmpty())
        return std::nullopt;
    return clerk;
}

} // namespace

void WriterLock::take(Database& db)
{
    // The wait holds for the rest of the transaction: a row another writer holds is waited
    // for no longer either.
    db.execute(QStringLiteral("select set_config('lock_timeout', ?, true)"), { QString::number(wait()) });
    try {
        db.execute(QStringLiteral("do $lock$ begin "
                                  "if to_regclass(quote_ident(current_schema()) || '.writer_lock') is not null then "
                                  "execute format('lock table %I.writer_lock in exclusive mode', current_schema()); "
                                  "else perform pg_advisory_xact_lock(%1); end if; end $lock$")
                       .arg(kWriterLock));
    } catch (const DbError& error) {
        if (error.message() != kBusy)
            throw;
        // The clerk learns whose save he waits for; the transaction that waited goes first.
        db.execute(QStringLiteral("rollback"));
        std::optional<ConnectedClerk> found = holder(db);
        if (!found)
            throw;
        throw DbError(QStringLiteral("%1正在保存，请稍后再试。").arg(ConnectedClerks::describe({ *found })));
    }
}

void WriterLock::install(Database& db)
{
    db.executeScript(QStringLiteral("create table if not exists writer_lock (held integer);\n"
                                    "revoke all on table writer_lock from public;\n"));
}

void WriterLock::setWait(int milliseconds)
{
    waitMilliseconds = milliseconds > 0 ? milliseconds : kDefaultWait;
}

int WriterLock::wait()
{
    return waitMilliseconds;
}
