/*
 * Makes, copies and drops databases on the test server, and gives tests an empty scratch database
 * on either engine. Commands that create or drop go through a short-lived administration
 * connection, never through the database concerned. The delivered template is built on first
 * request and kept for the process; a post routine of the application object drops it.
 */
#include "support/TestServer.h"

#include "archivebuilder/DeliveredDatabase.h"
#include "base/RightCatalogue.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/SchemaUpgrade.h"
#include "settings/AppSettings.h"
#include "support/TestProgramFolder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <atomic>
#include <stdexcept>

namespace {

// Throws for an empty value as well as a missing one, so a half-configured run stops with the
// variable's name.
QString variable(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        throw std::runtime_error(std::string(name)
            + " is not set: start the tests with scripts/test, which starts "
              "the test server");
    return value;
}

// Names made here from the process id and a counter only: safe to write into the commands
// that take no bound value.
QString newName(const char* prefix)
{
    // The process id keeps parallel test processes apart and the counter the databases of one
    // process: in process 4711 the first newName("t") gives t_4711_1, the next t_4711_2.
    static std::atomic<int> counter { 0 };
    return QStringLiteral("%1_%2_%3").arg(QLatin1String(prefix)).arg(QCoreApplication::applicationPid()).arg(++counter);
}

std::unique_ptr<Database> administration()
{
    // PostgreSQL refuses to drop the database a session is connected to, so the connection goes to
    // "postgres" instead.
    return Database::openServer(TestServer::address(QStringLiteral("postgres")));
}

// The process's template, removed when the application object goes (before the program's
// own statics, which the removal still needs).
QString& templateName()
{
    static QString name;
    return name;
}

void dropTemplate()
{
    // Runs while the application object is being destroyed, where no caller could handle an
    // exception.
    try {
        TestServer::dropDatabase(templateName());
    } catch (...) {
    }
}

} // namespace

bool TestServer::enabled()
{
    return qEnvironmentVariable("CHENGCHUAN_TEST_ENGINE") == QLatin1String("server");
}

ServerAddress TestServer::address(const QString& database)
{
    ServerAddress address;
    address.host = variable("CHENGCHUAN_TEST_PG_HOST");
    address.port = variable("CHENGCHUAN_TEST_PG_PORT").toInt();
    address.user = variable("CHENGCHUAN_TEST_PG_USER");
    address.rootCertificate = variable("CHENGCHUAN_TEST_PG_ROOT_CERT");
    address.database = database;
    return address;
}

QString TestServer::createDatabase(const QString& templateName)
{
    const QString name = newName("t");
    auto admin = administration();
    // template0 is PostgreSQL's pristine template, so nothing added locally to template1 gets into
    // an empty database.
    admin->execute(templateName.isEmpty() ? QStringLiteral("create database %1 template template0").arg(name)
                                          : QStringLiteral("create database %1 template %2").arg(name, templateName));
    return name;
}

void TestServer::dropDatabase(const QString& name)
{
    auto admin = administration();
    admin->execute(QStringLiteral("drop database if exists %1 with (force)").arg(name));
}

QString TestServer::deliveredTemplate()
{
    if (templateName().isEmpty()) {
        const QString name = createDatabase();
        {
            // The inner block closes this connection before the name is handed out: PostgreSQL
            // does not copy a template that other sessions are connected to.
            auto db = Database::openServer(address(name));
            DeliveredDatabase::buildOnServer(*db, TestProgramFolder::deliveredSettings());
            // Copies then open with the history's triggers in place instead of making them each.
            SchemaUpgrade::apply(*db);
            ChangeCapture::install(*db, { {}, {}, {}, RightCatalogue::columnSpellings() });
        }
        // Stored only after the whole build succeeded. If a step throws, the name stays empty and
        // the next call builds anew instead of copying a partial template.
        templateName() = name;
        qAddPostRoutine(dropTemplate);
    }
    return templateName();
}

struct ScratchDatabase::Place {
    QTemporaryDir folder;
    QString serverDatabase;
};

ScratchDatabase::ScratchDatabase()
    : m_place(std::make_unique<Place>())
{
    if (TestServer::enabled()) {
        m_place->serverDatabase = TestServer::createDatabase();
        m_db = Database::openServer(TestServer::address(m_place->serverDatabase));
    } else {
        // Only this branch puts a file into the temporary folder; on the server the folder stays
        // empty.
        m_db = Database::open(m_place->folder.filePath(QStringLiteral("scratch.mdb")), QStringLiteral("scratch"), true);
    }
}

ScratchDatabase::~ScratchDatabase()
{
    // The connection closes first, so that neither the drop nor the removal of the folder meets an
    // open database.
    m_db.reset();
    if (!m_place->serverDatabase.isEmpty()) {
        try {
            TestServer::dropDatabase(m_place->serverDatabase);
        } catch (...) {
        }
    }
}

Database& ScratchDatabase::db()
{
    return *m_db;
}
