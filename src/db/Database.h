#pragma once

#include "db/ArchiveServices.h"
#include "db/ServerAddress.h"
#include "db/Statement.h"

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>

class ArchiveServices;
class ConnectionBackend;
class Dialect;
class EngineServices;
enum class FileOpenMode : int;

// The program's one connection to the archive: the encrypted file, or a database on a server.
// Every statement runs through Statement with bound values; no user text is ever part of SQL
// text. What the two engines spell differently is asked of dialect().
class Database {
public:
    // Opens the file with the key and proves both with a probe query; throws DbError.
    // A missing file is created only when createIfMissing is set (the database builder).
    static std::unique_ptr<Database> open(const QString& path, const QString& key, bool createIfMissing = false);
    // The same, read-only: for looking at a file without changing it (a read-write open
    // would, for one, play a journal left beside it into it).
    static std::unique_ptr<Database> openReadOnly(const QString& path, const QString& key);
    // Connects to an archive on a server; throws DbError with the reason a connection failed.
    static std::unique_ptr<Database> openServer(const ServerAddress& address);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The file's path and key; empty for an archive on a server.
    QString path() const;
    QString key() const;
    bool isLocalFile() const;
    const ServerAddress& server() const;
    const Dialect& dialect() const;
    // Backup, verification, compaction, key change and who else is connected, as this
    // archive's engine does them.
    ArchiveServices& services() const;
    // For the data layer only: the engine's own connection, and what the engine does for the
    // rest of the layer (capture, notices, writer's lock, derived structures).
    ConnectionBackend& backend() const;
    EngineServices& engine() const;

    Statement prepare(const QString& sql);

    // Runs one statement to its end and returns the number of changed rows.
    int execute(const QString& sql, std::initializer_list<QVariant> values = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, std::initializer_list<QVariant> values = {});
    // Runs a script of several statements that takes no values (schema building only).
    void executeScript(const QString& sql);

    qint64 lastInsertId() const;
    // Gives back the memory of the pages the engine keeps after reading them, for a read of
    // every row of a long list, which meets each page once: the list then costs its rows and
    // not its rows and a full cache. Nothing on a server.
    void releaseCache();
    bool inTransaction() const;
    bool hasActiveStatements() const;
    QString cipherVersion();

    void close();

private:
    Database(std::unique_ptr<ConnectionBackend> connection, const QString& path, const QString& key);
    static std::unique_ptr<Database> connect(const QString& path, const QString& key, FileOpenMode mode);

    std::unique_ptr<ConnectionBackend> m_connection;
    std::unique_ptr<EngineServices> m_engine;
    QString m_path;
    QString m_key;
    ServerAddress m_server;
};
