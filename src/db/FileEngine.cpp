#include "db/FileEngine.h"
#include "db/PageFolder.h"
#include "db/PageObjects.h"

#include "db/ArchiveFile.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/FileBackup.h"
#include "db/FileCapture.h"
#include "db/FileDialect.h"
#include "db/RowVersions.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// The engine would create the attached file readable by every local user.
void createPrivateFile(const QString& path)
{
    int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        fail(QStringLiteral("无法创建文件“%1”：%2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    ::close(fd);
}

void syncFile(const QString& path)
{
    int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        fail(QStringLiteral("无法写入文件“%1”：%2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

qint64 objectCount(Database& db)
{
    return db.scalar(QStringLiteral("select count(*) from sqlite_master")).toLongLong();
}

QString lastError(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// The archive is for its owner only; the engine would create the file readable by every
// local user (and gives its journals the file's own mode). Opened exclusively, so a name
// planted beforehand (a link elsewhere) is refused rather than followed.
void createArchiveFile(const QString& path)
{
    int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DbError(
            QStringLiteral("无法创建数据库文件“%1”：%2").arg(path, QString::fromLocal8Bit(std::strerror(errno))),
            SQLITE_CANTOPEN);
    ::close(fd);
}

} // namespace

FileEngine::FileEngine(Database& db, sqlite3* handle)
    : m_db(db)
    , m_handle(handle)
{
}

sqlite3* FileEngine::openHandle(const QString& path, FileOpenMode mode)
{
    if (!QFileInfo::exists(path)) {
        if (mode != FileOpenMode::CreateIfMissing)
            throw DbError(QStringLiteral("数据库文件不存在：%1").arg(path), SQLITE_CANTOPEN);
        createArchiveFile(path);
    }
    sqlite3* handle = nullptr;
    const int flags = mode == FileOpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        QString message = handle ? lastError(handle) : QStringLiteral("out of memory");
        sqlite3_close(handle);
        throw DbError(message, rc);
    }
    return handle;
}

void FileEngine::unlock(const QString& key)
{
    // The key goes to the engine as bytes, never as SQL text.
    QByteArray keyBytes = key.toUtf8();
    int rc = sqlite3_key(m_handle, keyBytes.constData(), keyBytes.size());
    if (rc != SQLITE_OK)
        throw DbError(lastError(m_handle), rc);

    // Without the cipher the key would be silently ignored and the file written in the clear.
    if (cipherVersion().isEmpty())
        throw DbError(QStringLiteral("数据库加密组件不可用（cipher_version 无应答）"));

    m_db.scalar(QStringLiteral("select count(*) from sqlite_master"));
    sqlite3_busy_timeout(m_handle, 5000);
    m_db.execute(QStringLiteral("pragma cache_size=-16000"));
}

const Dialect& FileEngine::dialect() const
{
    return fileDialect();
}

bool FileEngine::isLocalFile() const
{
    return true;
}

bool FileEngine::fileCommandsApply() const
{
    return true;
}

QString FileEngine::fileCommandRefusal(FileCommand)
{
    return {};
}

void FileEngine::backupTo(const QString& newFile, const Progress& progress)
{
    FileBackup::copyInto(m_db, m_handle, newFile, progress);
}

void FileEngine::writeCopyWithKey(const QString& newFile, const QString& key)
{
    if (m_db.inTransaction())
        throw DbError(QStringLiteral("数据库正在写入数据，请稍后再试。"));
    ArchiveFile::removeWithJournals(newFile);
    createPrivateFile(newFile);
    try {
        // The key reaches the engine as a bound value, never as SQL text.
        m_db.execute(QStringLiteral("attach database ? as rekeyed key ?"), { newFile, key });
        try {
            m_db.scalar(QStringLiteral("select sqlcipher_export('rekeyed')"));
        } catch (...) {
            m_db.execute(QStringLiteral("detach database rekeyed"));
            throw;
        }
        m_db.execute(QStringLiteral("detach database rekeyed"));
        syncFile(newFile);
        auto copy = Database::open(newFile, key);
        if (!copy->services().verify() || objectCount(*copy) != objectCount(m_db))
            fail(QStringLiteral("重新加密的副本校验失败。"));
    } catch (...) {
        ArchiveFile::removeWithJournals(newFile);
        throw;
    }
}

bool FileEngine::verify()
{
    return m_db.scalar(QStringLiteral("pragma quick_check")).toString() == QLatin1String("ok");
}

void FileEngine::compact()
{
    m_db.execute(QStringLiteral("VACUUM;"));
}

void FileEngine::announce(const QString&)
{
    // No one else sees a file's program.
}

QList<ConnectedClerk> FileEngine::otherClerks()
{
    return {};
}

std::optional<ServerBackups> FileEngine::serverBackups()
{
    return std::nullopt;
}

QString FileEngine::cipherVersion()
{
    Statement statement = m_db.prepare(QStringLiteral("pragma cipher_version"));
    return statement.next() ? statement.text(0) : QString();
}

void FileEngine::beforeStatement(const QString&)
{
    // The capture's values reach the triggers through the connection's own functions.
}

void FileEngine::closing()
{
    m_capture.reset();
}

void FileEngine::writeBegun()
{
    // "begin immediate" took the file's writer's lock.
}

void FileEngine::installCapture(ChangeCapture::Options options)
{
    m_capture = FileCapture::install(m_db, m_handle, std::move(options));
}

ChangeCapture* FileEngine::capture()
{
    return m_capture.get();
}

void FileEngine::startSegment(const QString& kind, const QString& fields, const QString& previousHash)
{
    FileCapture::startSegment(m_db, kind, fields, previousHash);
}

PgConnection* FileEngine::noticeSource()
{
    return nullptr;
}

void FileEngine::ensureNoticeTriggers()
{
    // A file has one program: there is no one to tell.
}

QString FileEngine::derivedScriptName() const
{
    return QStringLiteral(":/db/derived.sql");
}

QStringList FileEngine::derivedTriggers() const
{
    return { QStringLiteral("staff_tally_insert"), QStringLiteral("staff_tally_delete"),
        QStringLiteral("staff_tally_update") };
}

void FileEngine::createRowVersionTrigger(const QString& table)
{
    m_db.executeScript(RowVersions::fileTrigger(table));
}

bool FileEngine::ownsSchema() const
{
    return true;
}

std::optional<DbError> FileEngine::upgradeRefusal(int, int, const DbError&) const
{
    return std::nullopt;
}

bool FileEngine::capturesRowByRow() const
{
    return true;
}

void FileEngine::releaseCache()
{
    if (m_handle)
        sqlite3_db_release_memory(m_handle);
}

bool FileEngine::hasLoginRoles() const
{
    return false;
}

std::unique_ptr<PageObjects> FileEngine::pageObjects()
{
    return std::make_unique<PageFolder>(PageFolder::besideArchive(m_db.path()));
}

QString FileEngine::pageObjectsSchema() const
{
    return {};
}
