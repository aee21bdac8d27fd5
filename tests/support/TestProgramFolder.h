#pragma once

#include "settings/AppContext.h"

#include <QTemporaryDir>
#include <memory>

// A fresh program folder in a temporary directory: the delivered settings file holding the
// archive's key (one random key per test process), a delivered database (built once per test
// process and copied), the report templates and data files.
// It installs its AppContext as the program's, logged in as "管理员". When the tests run on the
// server (TestServer) the archive is a database there and the settings file names it.
class TestProgramFolder {
public:
    TestProgramFolder();
    ~TestProgramFolder();

    QString path() const;
    AppContext& context();
    Database& db();

    // The delivered settings with the key the tests' database was built with.
    static AppSettings deliveredSettings();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<AppContext> m_context;
    QString m_serverDatabase; // the archive's database on the test server, when the tests run there
};
