#pragma once

#include "CommandLinePsql.h"
#include "StatementCapture.h"
#include "db/ServerAddress.h"

#include <QString>
#include <functional>
#include <memory>

class Database;
struct AppSettings;

// The generated archive copied onto the bench's throwaway server (scripts/test-server): a
// database built as the program delivers it, then every employee with the photograph, id
// kept. The server figures run the program's code on its connection and psql beside it.
class ServerArchive {
public:
    using Log = std::function<void(const QString&)>;

    // The server the environment names (the variables scripts/test-server prints and, where
    // it writes its log, CHENGCHUAN_BENCH_PG_LOG), or nullptr when none is named.
    static std::unique_ptr<ServerArchive> fromEnvironment(
        Database& file, const AppSettings& settings, int staff, const Log& log);
    ~ServerArchive();

    // The server the environment names, without a database (empty host: none), and the name
    // of the bench's database for an archive of this many staff.
    static ServerAddress environmentAddress();
    static QString databaseName(int staff);

    Database& db();
    const CommandLinePsql& psql() const;
    StatementCapture& capture();

private:
    ServerArchive(
        std::unique_ptr<Database> db, const CommandLinePsql& admin, const QString& database, const QString& logFile);

    std::unique_ptr<Database> m_db;
    CommandLinePsql m_psql;
    StatementCapture m_capture;
};
