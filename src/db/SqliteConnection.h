/*
 * Adapts a SQLite handle to the connection interface; the object takes the handle over and closes
 * it.
 */
#pragma once

#include "db/Connection.h"

// Declared here so that users of this header need not include SQLite's own.
struct sqlite3;

// The local archive: one SQLCipher file.
class SqliteConnection : public ConnectionBackend {
public:
    explicit SqliteConnection(sqlite3* handle);
    ~SqliteConnection() override;

    sqlite3* handle() const;

    std::unique_ptr<StatementBackend> prepare(const QString& sql) override;
    void executeScript(const QString& sql) override;
    qint64 lastInsertId() const override;
    bool inTransaction() const override;
    bool hasActiveStatements() const override;
    void close() override;
    bool isOpen() const override;

private:
    sqlite3* m_handle;
};
