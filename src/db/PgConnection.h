#pragma once

#include "db/Connection.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

typedef struct pg_conn PGconn;
typedef unsigned int Oid;
typedef struct pg_result PGresult;

// The shared archive: a PostgreSQL database reached over libpq. Callers write '?' (and
// ':name') as for the file; statements are prepared once per connection under a name and
// every value travels as a parameter, never in the SQL text.
class PgConnection : public ConnectionBackend {
public:
    explicit PgConnection(PGconn* connection);
    ~PgConnection() override;

    PGconn* handle() const;

    std::unique_ptr<StatementBackend> prepare(const QString& sql) override;
    void executeScript(const QString& sql) override;
    qint64 lastInsertId() const override;
    bool inTransaction() const override;
    bool hasActiveStatements() const override;
    void close() override;
    bool isOpen() const override;

    struct Prepared {
        QByteArray name; // empty: run by its text each time (commands, schema changes)
        QString text; // as the server takes it
        std::vector<Oid> parameterTypes;
        QHash<QString, int> parameterNames; // ':name' → index from 1
        QHash<QString, QString> spelling; // identifier in lower case → as the SQL spells it
        QStringList columns; // the result's column names, spelt as the statement spells them
        bool returnsInsertedId = false;
    };
    std::shared_ptr<const Prepared> prepared(const QString& sql);
    void setLastInsertId(qint64 id);
    // Forgets what the connection knows of the tables (after the schema changed).
    void schemaChanged();

    // Someone who follows the connection: change notices may wait after a statement, a dropped
    // connection was made again (note: what the clerk has not been told by an error), the
    // connection ends.
    struct Watcher {
        std::function<void()> statementDone;
        std::function<void(const QString& note)> reconnected;
        std::function<void()> closing;
    };
    int watch(Watcher watcher);
    void unwatch(int id);

    // Sends one request. When the connection breaks under it, connects again and throws DbError
    // saying what became of the write; returns nullptr only for a commit found made after all.
    PGresult* send(const QString& text, const std::function<PGresult*(PGconn*)>& request);
    // Tries once to connect again after the connection was found broken between statements;
    // true when it holds.
    bool recover();
    // Grows with each new session: statements prepared in an earlier one are prepared again.
    quint64 session() const;

private:
    bool hasIdColumn(const QString& table);

    struct Attempt {
        bool inTransaction = false;
        bool commit = false;
        QByteArray transactionId; // of the write being committed; empty when it wrote nothing
    };
    Attempt beforeSending(const QString& text);
    PGresult* afterBreak(const Attempt& attempt, const QString& reason);
    bool reconnect(int tries);
    QString commitOutcome(const QByteArray& transactionId, int formerBackend);
    void listen();
    void tellReconnected(const QString& note);
    void tellStatementDone();

    PGconn* m_connection;
    QHash<QString, std::shared_ptr<const Prepared>> m_prepared;
    QSet<QString> m_tablesWithId;
    bool m_tablesKnown = false;
    qint64 m_lastInsertId = 0;
    int m_preparedCount = 0;
    std::map<int, Watcher> m_watchers;
    int m_watcherCount = 0;
    quint64 m_session = 0;
    int m_backendPid = 0;
    bool m_wasInTransaction = false;
    // The connection broke inside a transaction: nothing of it reaches the new session, and
    // every statement is refused until the caller rolls back.
    bool m_lostTransaction = false;
    // A commit cut off while the server could not be reached: looked up at the next connection.
    QByteArray m_pendingCommit;
    int m_pendingBackend = 0;
    QString m_pendingNote;
};
