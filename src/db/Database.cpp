#include "db/Database.h"

#include "db/DbError.h"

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
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, openFlags, nullptr);
    if (rc != SQLITE_OK) {
        QString message = handle ? lastError(handle) : QStringLiteral("out of memory");
        sqlite3_close(handle);
        throw DbError(message, rc);
    }
    std::unique_ptr<Database> db(new Database(handle, path, key));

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

Database::Database(sqlite3* handle, const QString& path, const QString& key)
    : m_handle(handle)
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

sqlite3* Database::handle() const
{
    return m_handle;
}

Statement Database::prepare(const QString& sql)
{
    if (!m_handle)
        throw DbError(QStringLiteral("数据库连接已关闭"));
    return Statement(m_handle, sql);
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
    char* error = nullptr;
    int rc = sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        QString message = error ? QString::fromUtf8(error) : lastError(m_handle);
        sqlite3_free(error);
        throw DbError(message, rc);
    }
}

qint64 Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_handle);
}

bool Database::inTransaction() const
{
    return m_handle && sqlite3_get_autocommit(m_handle) == 0;
}

bool Database::hasActiveStatements() const
{
    for (sqlite3_stmt* s = sqlite3_next_stmt(m_handle, nullptr); s; s = sqlite3_next_stmt(m_handle, s)) {
        if (sqlite3_stmt_busy(s))
            return true;
    }
    return false;
}

QString Database::cipherVersion()
{
    Statement statement = prepare(QStringLiteral("pragma cipher_version"));
    return statement.next() ? statement.text(0) : QString();
}

void Database::close()
{
    if (!m_handle)
        return;
    // Statements are owned by their Statement objects; a close while one is alive is
    // deferred by the engine until the last one is finalised.
    sqlite3_close_v2(m_handle);
    m_handle = nullptr;
}
