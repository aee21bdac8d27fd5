#include "db/WriterLock.h"

#include "db/Database.h"

#include <atomic>

namespace {

constexpr int kDefaultWait = 10000;
// The lock's number on the server, the same in every program: "ccwrite".
constexpr qint64 kWriterLock = 0x63637772697465;

std::atomic<int> waitMilliseconds { kDefaultWait };

} // namespace

void WriterLock::take(Database& db)
{
    // The wait holds for the rest of the transaction: a row another writer holds is waited
    // for no longer either.
    db.execute(QStringLiteral("select set_config('lock_timeout', ?, true)"), { QString::number(wait()) });
    db.execute(QStringLiteral("do $lock$ begin "
                              "if to_regclass(quote_ident(current_schema()) || '.writer_lock') is not null then "
                              "execute format('lock table %I.writer_lock in exclusive mode', current_schema()); "
                              "else perform pg_advisory_xact_lock(%1); end if; end $lock$")
                   .arg(kWriterLock));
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
