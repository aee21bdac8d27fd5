// PgConnection's other half: a dropped connection (server restarted, session ended, cable
// pulled) is made again with the same parameters; what was in flight either committed or did
// not, and the clerk is told which.
#include "db/PgConnection.h"
#include "db/PgResult.h"

#include "db/DbError.h"
#include "db/NoticeTriggers.h"

#include <QRegularExpression>
#include <QThread>
#include <memory>

namespace {

using Result = PgResult;

QString resultError(PGresult* result, PGconn* connection)
{
    // A null result skips the field lookup, and an empty primary message falls back to the
    // connection's own error text, so a link that died before any result arrived still yields
    // words.
    QString message
        = result ? QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)).trimmed() : QString();
    return message.isEmpty() ? pgConnectionError(connection) : message;
}

// A query of the recovery itself: rows, or DbError with the server's words.
Result checked(PGresult* raw, PGconn* connection)
{
    // Ownership is taken before the check, so the throw also frees the result. Only a
    // row-returning query passes; a plain command would count as failed here.
    Result result(raw);
    if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw DbError(resultError(result.get(), connection));
    return result;
}

// The pause falls only between tries, so three tries sleep at most 2 × 1000 ms, besides the time
// PQreset itself takes.
constexpr int kReconnectTries = 3;
constexpr int kReconnectPauseMs = 1000;
// 50 rounds of 100 ms: about five seconds for the former session to settle the commit before it is
// ended.
constexpr int kCommitWaitRounds = 50;
constexpr int kCommitWaitMs = 100;

const QString kNotSaved = QStringLiteral("与数据库服务器的连接中断了，这次保存没有完成，数据没有写入。"
                                         "已经重新连接，请再保存一次。");
const QString kNotSavedUnreachable = QStringLiteral("与数据库服务器的连接中断了，这次保存没有完成，数据没有写入。"
                                                    "重新连接没有成功：%1");
const QString kRetry = QStringLiteral("与数据库服务器的连接中断过，已经重新连接。刚才的操作没有完成，请再试一次。");
const QString kUnreachable = QStringLiteral("与数据库服务器的连接中断了，重新连接没有成功：%1");
const QString kCommitUnknown = QStringLiteral("与数据库服务器的连接在保存时中断了，重新连接没有成功，暂时无法确认"
                                              "这次保存是否完成；连接恢复后会告诉您结果。（%1）");
const QString kCommitUnchecked = QStringLiteral("与数据库服务器的连接在保存时中断了，已经重新连接，但无法确认这次"
                                                "保存是否完成，请刷新后查看。");
const QString kRestored = QStringLiteral("与数据库服务器的连接中断过，已经重新连接。");
const QString kSaved = QStringLiteral("与数据库服务器的连接在保存时中断过，已经重新连接。刚才的保存已经完成。");
const QString kEarlierSaved = QStringLiteral("之前连接中断时的那次保存已经完成。");
const QString kEarlierNotSaved = QStringLiteral("之前连接中断时的那次保存没有完成，数据没有写入，请再保存一次。");

// Reads at most two words from the first 40 characters: "ROLLBACK TO s1" gives "rollback", "to",
// and "commit;" gives just "commit". The second word is what tells a savepoint rollback from a
// full one.
QStringList leadingWords(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s;(]+"));
    return text.left(40).trimmed().toLower().split(separators, Qt::SkipEmptyParts).mid(0, 2);
}

} // namespace

int PgConnection::watch(Watcher watcher)
{
    // The counter only grows, so ids start at 1 and a removed watcher's id is not handed out
    // again.
    m_watchers.emplace(++m_watcherCount, std::move(watcher));
    return m_watcherCount;
}

void PgConnection::unwatch(int id)
{
    m_watchers.erase(id);
}

quint64 PgConnection::session() const
{
    return m_session;
}

PGresult* PgConnection::send(const QString& text, const std::function<PGresult*(PGconn*)>& request)
{
    // May itself reconnect or throw, in which case the request is not run. PQreset keeps the same
    // PGconn, so the pointer passed to the request stays valid.
    const Attempt attempt = beforeSending(text);
    PGresult* raw = request(m_connection);
    // The connection is tested, not the result: a statement the server merely rejects leaves the
    // link up, and its error result goes to the caller, who must clear it.
    if (PQstatus(m_connection) == CONNECTION_BAD) {
        // Read before PQclear frees the result and before a reconnect replaces the connection's
        // error text.
        const QString reason = resultError(raw, m_connection);
        PQclear(raw);
        return afterBreak(attempt, reason);
    }
    // Remembered because a broken connection no longer reports whether it was in a transaction;
    // beforeSending and recover rely on this value.
    m_wasInTransaction = PQtransactionStatus(m_connection) != PQTRANS_IDLE;
    tellStatementDone();
    return raw;
}

PgConnection::Attempt PgConnection::beforeSending(const QString& text)
{
    PGconn* connection = handle();
    if (PQstatus(connection) == CONNECTION_BAD) {
        // Broken since the last statement: nothing of this one has gone out yet.
        m_lostTransaction = m_lostTransaction || m_wasInTransaction;
        const QString reason = pgConnectionError(connection);
        if (!reconnect(kReconnectTries))
            throw DbError((m_lostTransaction ? kNotSavedUnreachable : kUnreachable).arg(reason));
        // The note stays empty after a lost transaction, since the refusal below carries that
        // message.
        tellReconnected(m_lostTransaction ? QString() : kRestored);
    }
    const QStringList words = leadingWords(text);
    const QString word = words.value(0);
    // A full rollback clears the flag and goes on to the server, which has no transaction open and
    // only warns. A commit clears it too but throws, as there is nothing left to commit. Anything
    // else, "rollback to" included, throws and keeps the flag.
    if (m_lostTransaction) {
        const bool rollback = (word == QLatin1String("rollback") && words.value(1) != QLatin1String("to"))
            || word == QLatin1String("abort");
        const bool commit = word == QLatin1String("commit") || word == QLatin1String("end");
        if (rollback || commit)
            m_lostTransaction = false;
        if (!rollback)
            throw DbError(kNotSaved);
    }
    Attempt attempt;
    const PGTransactionStatusType status = PQtransactionStatus(connection);
    attempt.inTransaction = status != PQTRANS_IDLE;
    // A transaction already in error is excluded: the server answers its commit with a rollback,
    // and the id query below would be refused in it.
    attempt.commit = status == PQTRANS_INTRANS && (word == QLatin1String("commit") || word == QLatin1String("end"));
    if (attempt.commit) {
        // Taken before the commit goes out, so that a commit cut off can be looked up afterwards.
        PGresult* raw = PQexec(connection, "select pg_current_xact_id_if_assigned()::text");
        if (PQstatus(connection) == CONNECTION_BAD) {
            const QString reason = resultError(raw, connection);
            PQclear(raw);
            // The link broke before the commit left, so this counts as an ordinary statement
            // inside a transaction (commit false). For such an attempt afterBreak always throws,
            // so control does not reach the lines below.
            afterBreak({ true, false, {} }, reason);
        }
        Result result = checked(raw, connection);
        // The id is null when the transaction has written nothing; transactionId then stays empty
        // and there is no outcome to look up.
        if (PQntuples(result.get()) > 0 && !PQgetisnull(result.get(), 0, 0))
            attempt.transactionId = PQgetvalue(result.get(), 0, 0);
    }
    return attempt;
}

PGresult* PgConnection::afterBreak(const Attempt& attempt, const QString& reason)
{
    // Copied first, because a successful reconnect runs listen, which overwrites m_backendPid with
    // the new session's process.
    const int formerBackend = m_backendPid;
    if (attempt.inTransaction && !attempt.commit)
        m_lostTransaction = true;
    m_wasInTransaction = false;
    if (!reconnect(kReconnectTries)) {
        // The id and the former process are kept, so the next reconnect that succeeds can look the
        // commit up and report it.
        if (attempt.commit && !attempt.transactionId.isEmpty()) {
            m_pendingCommit = attempt.transactionId;
            m_pendingBackend = formerBackend;
            throw DbError(kCommitUnknown.arg(reason));
        }
        throw DbError((attempt.inTransaction ? kNotSavedUnreachable : kUnreachable).arg(reason));
    }
    if (!attempt.commit) {
        tellReconnected(QString());
        throw DbError(attempt.inTransaction ? kNotSaved : kRetry);
    }
    // A commit that wrote nothing has nothing to lose.
    const QString outcome = attempt.transactionId.isEmpty() ? QStringLiteral("committed")
                                                            : commitOutcome(attempt.transactionId, formerBackend);
    // Watchers hear of the new session before any throw below. "committed" then returns null, an
    // empty outcome means the lookup gave no answer, and another status such as "aborted" is
    // reported as not saved.
    tellReconnected(outcome == QLatin1String("committed") ? kSaved : QString());
    if (outcome.isEmpty())
        throw DbError(kCommitUnchecked);
    if (outcome != QLatin1String("committed"))
        throw DbError(kNotSaved);
    return nullptr;
}

bool PgConnection::recover()
{
    if (!m_connection)
        return false;
    if (PQstatus(m_connection) != CONNECTION_BAD)
        return true;
    // The loss is moved into m_lostTransaction before anything else, so it survives both a failed
    // try and the reset of m_wasInTransaction.
    m_lostTransaction = m_lostTransaction || m_wasInTransaction;
    m_wasInTransaction = false;
    // One try means no pause: the caller is not put to sleep and can simply ask again later.
    if (!reconnect(1))
        return false;
    // A transaction cut off here is told to the clerk by its next statement.
    tellReconnected(m_lostTransaction ? QString() : kRestored);
    return true;
}

bool PgConnection::reconnect(int tries)
{
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (attempt > 0)
            QThread::msleep(kReconnectPauseMs);
        PQreset(m_connection);
        if (PQstatus(m_connection) != CONNECTION_OK)
            continue;
        // A new session: nothing prepared, nothing listened to yet.
        ++m_session;
        // Prepared names lived in the old session. Clearing them goes with the higher session
        // number, by which statements still holding an old entry know to prepare again.
        m_prepared.clear();
        schemaChanged();
        m_wasInTransaction = false;
        listen();
        if (!m_pendingCommit.isEmpty()) {
            // Emptied before the lookup, so one cut-off commit is asked about once. The note waits
            // in m_pendingNote until the caller runs tellReconnected.
            const QByteArray pending = std::exchange(m_pendingCommit, {});
            m_pendingNote = commitOutcome(pending, m_pendingBackend) == QLatin1String("committed") ? kEarlierSaved
                                                                                                   : kEarlierNotSaved;
        }
        return true;
    }
    return false;
}

QString PgConnection::commitOutcome(const QByteArray& transactionId, int formerBackend)
{
    // Goes straight to libpq rather than through send, so a break during recovery surfaces as
    // DbError instead of starting another recovery. The value travels as text and the cast in the
    // query gives its type.
    auto ask = [this](const char* query, const QByteArray& value) {
        const char* values[] = { value.constData() };
        Result result
            = checked(PQexecParams(m_connection, query, 1, nullptr, values, nullptr, nullptr, 0), m_connection);
        return PQntuples(result.get()) > 0 ? QString::fromUtf8(PQgetvalue(result.get(), 0, 0)) : QString();
    };
    try {
        // Still in progress: the former session is finishing the commit, or never received it.
        QString status;
        for (int wait = 0; wait < kCommitWaitRounds; ++wait) {
            status = ask("select coalesce(pg_xact_status($1::xid8), '')", transactionId);
            // A settled status ends the wait at once. The coalesce turns a null, given for an id
            // too old to be known, into an empty string.
            if (status != QLatin1String("in progress"))
                return status;
            QThread::msleep(kCommitWaitMs);
        }
        // It is ended, so that a commit delayed on the way cannot make it after the clerk was
        // told that it did not.
        ask("select pg_terminate_backend($1::integer, 5000)", QByteArray::number(formerBackend));
        // Asked again because the former session may have finished its commit between the last
        // round and its end.
        return ask("select coalesce(pg_xact_status($1::xid8), '')", transactionId);
    } catch (const DbError&) {
        // An empty answer stands for "could not be found out", the same as an unknown id.
        return {};
    }
}

void PgConnection::listen()
{
    // LISTEN takes an identifier, not a parameter, so the channel name is joined into the text.
    const QByteArray command = "listen " + NoticeTriggers::channel().toLatin1();
    PQclear(PQexec(m_connection, command.constData()));
    // Refreshed with each session, so the next break knows which server process to look for.
    m_backendPid = PQbackendPID(m_connection);
}

void PgConnection::tellReconnected(const QString& note)
{
    QString told = note;
    // The current note comes first and the earlier commit's follows on its own line; the exchange
    // makes sure the earlier one is told once.
    if (!m_pendingNote.isEmpty())
        told = told.isEmpty() ? std::exchange(m_pendingNote, {})
                              : told + QLatin1Char('\n') + std::exchange(m_pendingNote, {});
    // Iterates over a copy, so a callback may watch or unwatch without upsetting the loop; one
    // removed meanwhile is still called this round.
    const auto watchers = m_watchers;
    for (const auto& [id, watcher] : watchers) {
        if (watcher.reconnected)
            watcher.reconnected(told);
    }
}

void PgConnection::tellStatementDone()
{
    // Spares the map copy, as this runs after each request that leaves the connection up, failed
    // statements included.
    if (m_watchers.empty())
        return;
    const auto watchers = m_watchers;
    for (const auto& [id, watcher] : watchers) {
        if (watcher.statementDone)
            watcher.statementDone();
    }
}
