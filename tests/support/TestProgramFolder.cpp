/*
 * Lays out a complete program folder for one test and opens its archive as the running program's
 * context. The constructor writes the settings and the key, places the archive as a file copy or a
 * server database, adds the data files and reports, and only then opens the archive, which needs
 * all the former. The key and the file template are shared by the whole process, so a copy opens
 * with the key its template was built with.
 */
#include "support/TestProgramFolder.h"

#include "access/PasswordHash.h"
#include "app/ArchiveOpening.h"
#include "archivebuilder/DeliveredDatabase.h"
#include "db/Database.h"
#include "settings/ArchiveKey.h"
#include "settings/ArchiveKeyStore.h"
#include "support/TestServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <stdexcept>

namespace {

QString repoFile(const QString& relative)
{
    return QDir(QStringLiteral(REPO_DIR)).filePath(relative);
}

// The key of every test archive of one test process.
const QString& testKey()
{
    static const QString key = ArchiveKey::generate();
    return key;
}

// Building the delivered database costs a key derivation and a password hash; do it once.
QString templateDatabase()
{
    // Static, so the template file lives until the process ends and later folders can still copy
    // it.
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        PasswordHash::setStrength(PasswordHash::Strength::Minimum);
        path = dir.filePath(QStringLiteral("persondata.mdb"));
        DeliveredDatabase::build(path, TestProgramFolder::deliveredSettings());
    }
    return path;
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    // Takes the files directly in the folder; subfolders are not entered.
    QDirIterator it(from, QDir::Files);
    while (it.hasNext()) {
        QString file = it.next();
        QFile::copy(file, QDir(to).filePath(QFileInfo(file).fileName()));
    }
}

} // namespace

AppSettings TestProgramFolder::deliveredSettings()
{
    AppSettings settings = AppSettings::load(repoFile(QStringLiteral("data/chengchuan.ini")));
    settings.databaseKey = testKey();
    return settings;
}

TestProgramFolder::TestProgramFolder()
{
    PasswordHash::setStrength(PasswordHash::Strength::Minimum);
    ProgramFolder folder(m_dir.path());
    QFile::copy(repoFile(QStringLiteral("data/chengchuan.ini")), folder.settingsFile());
    // QFile::copy carries the source's permissions over, so a read-only checkout would give a
    // settings file that the key could not be written to.
    QFile::setPermissions(folder.settingsFile(), QFile::ReadOwner | QFile::WriteOwner);
    ArchiveKeyStore(folder.settingsFile()).write(ArchiveKeys { testKey(), {}, {} });
    if (TestServer::enabled()) {
        // The archive is a copy of the delivered one on the test server; the settings say where.
        m_serverDatabase = TestServer::createDatabase(TestServer::deliveredTemplate());
        const ServerAddress address = TestServer::address(m_serverDatabase);
        // The settings reach the disk at the latest when ini is destroyed at the end of this
        // branch, before openArchive runs.
        QSettings ini(folder.settingsFile(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("server/host"), address.host);
        ini.setValue(QStringLiteral("server/port"), address.port);
        ini.setValue(QStringLiteral("server/database"), address.database);
        ini.setValue(QStringLiteral("server/user"), address.user);
        ini.setValue(QStringLiteral("server/root_certificate"), address.rootCertificate);
    } else {
        QFile::copy(templateDatabase(), folder.databaseFile());
        QFile::setPermissions(folder.databaseFile(), QFile::ReadOwner | QFile::WriteOwner);
    }
    for (const char* name : { "regioncode.dat", "background.jpg", "人事资料导入模板.xls" }) {
        QString source = repoFile(QStringLiteral("data/") + QString::fromUtf8(name));
        // A data file that the repository lacks is left out without failing the test.
        if (QFile::exists(source))
            QFile::copy(source, folder.file(QString::fromUtf8(name)));
    }
    copyFolder(repoFile(QStringLiteral("report")), folder.reportFolder());
    m_context = openArchive(folder);
    // The session is filled in directly, so no login window is needed.
    m_context->session().CurrentOperator = QStringLiteral("管理员");
    m_context->session().LoginOK = true;
    AppContext::setInstance(m_context.get());
}

TestProgramFolder::~TestProgramFolder()
{
    // The order matters: the global pointer goes before the context it points to, and the context
    // closes its connection before the server database is dropped.
    AppContext::setInstance(nullptr);
    m_context.reset();
    if (!m_serverDatabase.isEmpty()) {
        try {
            // An exception leaving a destructor would end the process, so a failed removal is
            // swallowed.
            TestServer::dropDatabase(m_serverDatabase);
        } catch (...) {
        }
    }
}

QString TestProgramFolder::path() const
{
    return m_dir.path();
}

AppContext& TestProgramFolder::context()
{
    return *m_context;
}

Database& TestProgramFolder::db()
{
    return m_context->db();
}
