#include "db/Database.h"

#include "db/ChangeCapture.h"
#include "db/DbError.h"
#include "db/FileDialect.h"
#include "db/NetworkShare.h"
#include "db/PgConnection.h"
#include "db/ServerConnect.h"
#include "db/ServerDialect.h"
#include "db/SqliteConnection.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

QString lastError(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// The archive is for its owner only; the engine would create the file readable by every
// local user (and gives its journals the file's own mode). Opened exclusively, so a name
// planted beforehand (a link elsewhere) is refused rather than followed.
void createPrivateFile(const QString& path)
{
    int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DbError(
            QStringLiteral("无法创建数据库文件“%1”：%2").arg(path, QString::fromLocal8Bit(std::strerror(errno))),
            SQLITE_CANTOPEN);
    ::close(fd);
}

} // namespace

std::unique_ptr<Database> Database::open(const QString& path, const QString& key, bool createIfMissing)
{
    if (!createIfMissing && !QFileInfo::exists(path))
        throw DbError(QStringLiteral("数据库文件不存在：%1").arg(path), SQLITE_CANTOPEN);
    if (createIfMissing && !QFileInfo::exists(path))
        createPrivateFile(path);
    return connect(path, key, SQLITE_OPEN_READWRITE);
}

std::unique_ptr<Database> Database::openReadOnly(const QString& path, const QString& key)
{
    if (!QFileInfo::exists(path))
        throw DbError(QStringLiteral("数据库文件不存在：%1").arg(path), SQLITE_CANTOPEN);
    return connect(path, key, SQLITE_OPEN_READONLY);
}

std::unique_ptr<Database> Database::connect(const QString& path, const QString& key, int openFlags)
{
    const QString share = NetworkShare::kindAt(path);
    if (!share.isEmpty())
        throw DbError(QStringLiteral("数据库文件“%1”在网络共享文件夹中（%2）。几台电脑同时使用这样的文件会损坏档案，"
                                     "不能打开。请把档案放到数据库服务器上（见使用说明“多台电脑共用档案”）。")
                          .arg(path, share),
            SQLITE_CANTOPEN);
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, openFlags, nullptr);
    if (rc != SQLITE_OK) {
        QString message = handle ? lastError(handle) : QStringLiteral("out of memory");
        sqlite3_close(handle);
        throw DbError(message, rc);
    }
    std::unique_ptr<Database> db(new Database(std::make_unique<SqliteConnection>(handle), path, key));
    db->m_handle = handle;
    db->m_dialect = &fileDialect();

    // The key goes to the engine as bytes, never as SQL text.
    QByteArray keyBytes = key.toUtf8();
    rc = sqlite3_key(handle, keyBytes.constData(), keyBytes.size());
    if (rc != SQLITE_OK)
        throw DbError(lastError(handle), rc);

    // Without the cipher the key would be silently ignored and the file written in the clear.
    if (db->cipherVersion().isEmpty())
        throw DbError(QStringLiteral("数据库加密组件不可用（cipher_version 无应答）"));

    // A wrong key or a damaged file shows here, at open, and not at some later read.
    db->scalar(QStringLiteral("select count(*) from sqlite_master"));
    sqlite3_busy_timeout(handle, 5000);
    db->execute(QStringLiteral("pragma cache_size=-16000"));
    return db;
}

std::unique_ptr<Database> Database::openServer(const ServerAddress& address)
{
    PGconn* connection = connectToServer(address);
    std::unique_ptr<Database> db(new Database(std::make_unique<PgConnection>(connection), {}, {}));
    db->m_server = address;
    db->m_server.password.clear();
    db->m_dialect = &serverDialect();
    return db;
}

Database::Database(std::unique_ptr<ConnectionBackend> connection, const QString& path, const QString& key)
    : m_connection(std::move(connection))
    , m_path(path)
    , m_key(key)
{
}

Database::~Database()
{
    close();
}

QString Database::path() const
{
    return m_path;
}

QString Database::key() const
{
    return m_key;
}

bool Database::isLocalFile() const
{
    return m_dialect == &fileDialect();
}

const ServerAddress& Database::server() const
{
    return m_server;
}

sqlite3* Database::handle() const
{
    return m_connection && m_connection->isOpen() ? m_handle : nullptr;
}

const Dialect& Database::dialect() const
{
    return *m_dialect;
}

ConnectionBackend& Database::backend() const
{
    return *m_connection;
}

Statement Database::prepare(const QString& sql)
{
    if (!m_connection || !m_connection->isOpen())
        throw DbError(QStringLiteral("数据库连接已关闭"));
    if (m_dialect != &fileDialect())
        ChangeCapture::beforeStatement(*this, sql);
    return Statement(m_connection->prepare(sql));
}

int Database::execute(const QString& sql, std::initializer_list<QVariant> values)
{
    Statement statement = prepare(sql);
    statement.bindAll(values);
    return statement.run();
}

QVariant Database::scalar(const QString& sql, std::initializer_list<QVariant> values)
{
    Statement statement = prepare(sql);
    statement.bindAll(values);
    if (!statement.next())
        return {};
    return statement.value(0);
}

void Database::executeScript(const QString& sql)
{
    if (!m_connection || !m_connection->isOpen())
        throw DbError(QStringLiteral("数据库连接已关闭"));
    m_connection->executeScript(sql);
}

qint64 Database::lastInsertId() const
{
    return m_connection ? m_connection->lastInsertId() : 0;
}

bool Database::inTransaction() const
{
    return m_connection && m_connection->inTransaction();
}

void Database::releaseCache()
{
    if (m_handle)
        sqlite3_db_release_memory(m_handle);
}

bool Database::hasActiveStatements() const
{
    return m_connection && m_connection->hasActiveStatements();
}

QString Database::cipherVersion()
{
    if (!isLocalFile())
        return {};
    Statement statement = prepare(QStringLiteral("pragma cipher_version"));
    return statement.next() ? statement.text(0) : QString();
}

void Database::close()
{
    if (m_dialect != &fileDialect())
        ChangeCapture::forget(*this);
    if (m_connection)
        m_connection->close();
    m_handle = nullptr;
}
