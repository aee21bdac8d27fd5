/*
 * Collects the PostgreSQL notifications of a connection and passes them on as Qt signals. They are
 * picked up when the socket becomes readable and after a statement; both ways lead to
 * takeNotices(), which fills m_tables and m_ids and starts the timer that sends them. After a
 * reconnection the gathered notices are dropped and resynced() is emitted instead. Without a
 * notice source m_connection stays null and nothing is watched.
 */
#include "db/ChangeNotices.h"

#include "db/Database.h"
#include "db/EngineServices.h"
#include "db/NoticeTriggers.h"
#include "db/PgConnection.h"

#include <QSocketNotifier>
#include <libpq-fe.h>

namespace {
ChangeNotices* gProgram = nullptr;
constexpr int kRetryMs = 3000;
} // namespace

ChangeNotices::ChangeNotices(Database& db, QObject* parent)
    : QObject(parent)
{
    m_gather.setSingleShot(true);
    m_gather.setInterval(kGatherMs);
    connect(&m_gather, &QTimer::timeout, this, &ChangeNotices::sendGathered);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &ChangeNotices::retryConnection);
    m_connection = db.engine().noticeSource();
    if (!m_connection)
        return;
    PgConnection::Watcher watcher;
    watcher.statementDone = [this] { takeNotices(); };
    watcher.reconnected = [this](const QString& note) { reconnected(note); };
    watcher.closing = [this] { detach(); };
    m_watch = m_connection->watch(std::move(watcher));
    watchSocket();
}

ChangeNotices::~ChangeNotices()
{
    // The watcher's functions capture this object, so they must be taken off before it goes.
    if (m_connection)
        m_connection->unwatch(m_watch);
    if (gProgram == this)
        gProgram = nullptr;
}

ChangeNotices* ChangeNotices::program()
{
    return gProgram;
}

void ChangeNotices::setProgram(ChangeNotices* notices)
{
    gProgram = notices;
}

void ChangeNotices::watchSocket()
{
    if (m_socket) {
        // Possibly inside its own signal: let it go once that returns.
        m_socket->setEnabled(false);
        m_socket->deleteLater();
    }
    // PQsocket() gives -1 when there is no open connection; then no notifier is made.
    const int socket = m_connection ? PQsocket(m_connection->handle()) : -1;
    if (socket < 0)
        return;
    m_socket = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(m_socket, &QSocketNotifier::activated, this, &ChangeNotices::socketReadable);
}

void ChangeNotices::socketReadable()
{
    if (!m_connection)
        return;
    PGconn* connection = m_connection->handle();
    // PQconsumeInput() moves the waiting bytes into libpq's buffer, where PQnotifies() finds them;
    // left unread, they would keep the notifier firing.
    if (PQconsumeInput(connection) == 0 || PQstatus(connection) == CONNECTION_BAD) {
        // The server went away between statements.
        if (m_socket)
            m_socket->setEnabled(false);
        retryConnection();
        return;
    }
    takeNotices();
}

void ChangeNotices::takeNotices()
{
    if (!m_connection)
        return;
    PGconn* connection = m_connection->handle();
    const int own = PQbackendPID(connection);
    while (PGnotify* notice = PQnotifies(connection)) {
        if (notice->be_pid != own) {
            const QString payload = QString::fromUtf8(notice->extra);
            // "baseinfo 42" marks the table baseinfo and adds id 42; "baseinfo" alone marks the
            // table without an id.
            const QString table = payload.section(QLatin1Char(' '), 0, 0);
            bool isId = false;
            const qint64 id = payload.section(QLatin1Char(' '), 1, 1).toLongLong(&isId);
            if (!table.isEmpty()) {
                m_tables.insert(table);
                if (isId)
                    m_ids[table].append(id);
            }
        }
        // libpq hands over ownership of each notice, this connection's own included, so the
        // release stands outside the test.
        PQfreemem(notice);
    }
    // A running timer is not restarted, so a steady stream of notices cannot put the signal off.
    if (!m_tables.isEmpty() && !m_gather.isActive())
        m_gather.start();
}

void ChangeNotices::sendGathered()
{
    if (m_tables.isEmpty())
        return;
    QStringList tables(m_tables.begin(), m_tables.end());
    tables.sort();
    // Both collections are emptied before the signal, so notices taken while a slot runs begin a
    // new batch.
    QHash<QString, QList<qint64>> ids = std::exchange(m_ids, {});
    m_tables.clear();
    emit changed(tables, ids);
}

void ChangeNotices::reconnected(const QString& note)
{
    m_retry.stop();
    // Called in the middle of a statement: the signals go out once it has returned.
    QTimer::singleShot(0, this, [this, note] {
        // The old notifier belongs to the former session's socket.
        watchSocket();
        m_tables.clear();
        m_ids.clear();
        m_gather.stop();
        if (!note.isEmpty())
            emit connectionRestored(note);
        emit resynced();
    });
}

void ChangeNotices::retryConnection()
{
    if (!m_connection)
        return;
    // recover() tells reconnected() when it succeeds; until then it is tried again now and then.
    if (m_connection->recover())
        m_retry.stop();
    else if (!m_retry.isActive())
        m_retry.start();
}

void ChangeNotices::detach()
{
    // With the pointer null, the destructor skips unwatch() and a deferred reconnected() call
    // makes no new notifier.
    m_connection = nullptr;
    m_gather.stop();
    m_retry.stop();
    if (m_socket) {
        m_socket->setEnabled(false);
        m_socket->deleteLater();
    }
}
