#pragma once

#include "db/Connection.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <memory>
#include <vector>

typedef struct pg_conn PGconn;
typedef unsigned int Oid;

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

private:
    bool hasIdColumn(const QString& table);

    PGconn* m_connection;
    QHash<QString, std::shared_ptr<const Prepared>> m_prepared;
    QSet<QString> m_tablesWithId;
    bool m_tablesKnown = false;
    qint64 m_lastInsertId = 0;
    int m_preparedCount = 0;
};
