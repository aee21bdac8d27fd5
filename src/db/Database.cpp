/*
 * Opens an archive as an encrypted file or on a server, then passes the work on to two objects: a
 * connection that runs SQL and an engine that supplies the dialect and services. Both ways of
 * opening build the Database around its connection first and attach the engine afterwards, because
 * the engine is given a reference to the Database. Queries with values go through prepare, which
 * execute and scalar share, while scripts go straight to the connection.
 */
#include "db/Database.h"

#include "db/DbError.h"
#include "db/FileEngine.h"
#include "db/NetworkShare.h"
#include "db/PgConnection.h"
#include "db/ServerConnect.h"
#include "db/ServerEngine.h"
#include "db/SqliteConnection.h"

std::unique_ptr<Database> Database::open(const QString& path, const QString& key, bool createIfMissing)
{
    return connect(path, key, createIfMissing ? FileOpenMode::CreateIfMissing : FileOpenMode::ReadWrite);
}

std::unique_ptr<Database> Database::openReadOnly(const QString& path, const QString& key)
{
    return connect(path, key, FileOpenMode::ReadOnly);
}

std::unique_ptr<Database> Database::connect(const QString& path, const QString& key, FileOpenMode mode)
{
    // Checked before the file is opened, so a file on a share is refused without being touched or
    // created.
    const QString share = NetworkShare::kindAt(path);
    if (!share.isEmpty())
        throw DbError(QStringLiteral("数据库文件“%1”在网络共享文件夹中（%2）。几台电脑同时使用这样的文件会损坏档案，"
                                     "不能打开。请把档案放到数据库服务器上（见使用说明“多台电脑共用档案”）。")
                          .arg(path, share));
    sqlite3* handle = FileEngine::openHandle(path, mode);
    std::unique_ptr<Database> db(new Database(std::make_unique<SqliteConnection>(handle), path, key));
    auto engine = std::make_unique<FileEngine>(*db, handle);
    // unlock is called on the FileEngine itself, while m_engine holds it as EngineServices. The
    // reference stays good after the move, which hands over the pointer and leaves the object
    // where it is.
    FileEngine& file = *engine;
    db->m_engine = std::move(engine);
    // If this throws, db goes out of scope and its destructor closes the connection, so the caller
    // never receives an archive that is still locked.
    file.unlock(key);
    return db;
}

std::unique_ptr<Database> Database::openServer(const ServerAddress& address)
{
    PGconn* connection = connectToServer(address);
    auto backend = std::make_unique<PgConnection>(connection);
    PgConnection& server = *backend;
    std::unique_ptr<Database> db(new Database(std::move(backend), {}, {}));
    db->m_server = address;
    // The password has served its purpose once connected; the address that server() hands out
    // carries none.
    db->m_server.password.clear();
    db->m_engine = std::make_unique<ServerEngine>(*db, server);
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
    return m_engine->isLocalFile();
}

const ServerAddress& Database::server() const
{
    return m_server;
}

const Dialect& Database::dialect() const
{
    return m_engine->dialect();
}

ArchiveServices& Database::services() const
{
    return *m_engine;
}

EngineServices& Database::engine() const
{
    return *m_engine;
}

ConnectionBackend& Database::backend() const
{
    return *m_connection;
}

Statement Database::prepare(const QString& sql)
{
    if (!m_connection || !m_connection->isOpen())
        throw DbError(QStringLiteral("数据库连接已关闭"));
    // The engine is told of the statement before it is prepared. executeScript does not pass this
    // way.
    m_engine->beforeStatement(sql);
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
    engine().releaseCache();
}

bool Database::hasActiveStatements() const
{
    return m_connection && m_connection->hasActiveStatements();
}

QString Database::cipherVersion()
{
    return m_engine->cipherVersion();
}

// The engine is told first, while the connection is still open. The destructor calls this again
// after an explicit close, so both calls have to bear being repeated.
void Database::close()
{
    if (m_engine)
        m_engine->closing();
    if (m_connection)
        m_connection->close();
}
