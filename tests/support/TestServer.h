#pragma once

#include "db/ServerAddress.h"

#include <QString>
#include <memory>

class Database;

// The test run's throwaway PostgreSQL server (scripts/test-server). A test process runs on it
// when CHENGCHUAN_TEST_ENGINE is "server"; the suite registers each database test twice,
// once on the file and once so.
class TestServer {
public:
    // Whether this test process runs on the server; fails loudly when it should and the
    // server's variables are missing.
    static bool enabled();
    static ServerAddress address(const QString& database);
    // A new database of the server copied from a template (or empty), named for this process.
    static QString createDatabase(const QString& templateName = {});
    // Ends every connection to it and removes it.
    static void dropDatabase(const QString& name);
    // A database built as the program delivers it, once per process, to copy from.
    static QString deliveredTemplate();
};

// An empty database of the engine the test runs on: a new file in a temporary folder, or a
// new database on the test server, removed again at the end.
class ScratchDatabase {
public:
    ScratchDatabase();
    ~ScratchDatabase();
    Database& db();

private:
    struct Place;
    std::unique_ptr<Place> m_place;
    std::unique_ptr<Database> m_db;
};
