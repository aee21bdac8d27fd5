/*
 * Runs SQL on a SQLite handle behind the general connection and statement interfaces. prepare()
 * hands out a SqliteStatement, which compiles the text at once, takes bound values, steps through
 * the rows and finalises itself when destroyed. Failures to prepare, bind, step or run a script
 * become DbError, carrying SQLite's message and result code. The connection owns the handle and
 * closes it, while statements merely borrow it for messages and change counts.
 */
#include "db/SqliteConnection.h"

#include "db/DbError.h"

#include <QDate>
#include <sqlite3.h>

namespace {

QString lastError(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

class SqliteStatement : public StatementBackend {
public:
    SqliteStatement(sqlite3* db, const QString& sql)
        : m_db(db)
    {
        QByteArray utf8 = sql.toUtf8();
        // The length includes the terminating zero, which spares SQLite a copy of the text. No
        // tail pointer is asked for, so anything after the first statement is ignored.
        int rc = sqlite3_prepare_v2(db, utf8.constData(), utf8.size() + 1, &m_stmt, nullptr);
        if (rc != SQLITE_OK) {
            // The message is copied before further SQLite calls can replace it. The destructor
            // does not run when a constructor throws, so the statement is finalised here.
            QString message = lastError(db);
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw DbError(message, rc);
        }
    }
    ~SqliteStatement() override
    {
        sqlite3_finalize(m_stmt);
    }

    void bind(int index, const QVariant& value) override
    {
        int rc = SQLITE_OK;
        if (!value.isValid() || value.isNull()) {
            rc = sqlite3_bind_null(m_stmt, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                QByteArray bytes = value.toByteArray();
                // SQLITE_TRANSIENT makes SQLite take its own copy during the call; the local array
                // is gone before the statement is stepped.
                rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate:
                // Written year first with fixed widths, such as 2024-03-05, dates compare as text
                // in calendar order.
                rc = bindText(index, value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
                break;
            default:
                rc = bindText(index, value.toString());
                break;
            }
        }
        check(rc);
    }

    int parameterIndex(const QString& name) const override
    {
        // The name must carry its prefix character. An unknown name gives 0, which
        // Statement::bind() turns into an error.
        return sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
    }

    bool next() override
    {
        int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // The message is read before the reset, and the reset keeps a failed statement from
        // staying active on the connection.
        QString message = lastError(m_db);
        sqlite3_reset(m_stmt);
        throw DbError(message, rc);
    }

    int changes() const override
    {
        // SQLite counts per connection, for the latest insert, update or delete that finished; a
        // select leaves the earlier number in place.
        return sqlite3_changes(m_db);
    }

    void reset() override
    {
        sqlite3_reset(m_stmt);
        // A reset alone keeps the bound values. Clearing them makes a parameter that is not bound
        // again read as NULL, not as its value from the previous run.
        sqlite3_clear_bindings(m_stmt);
    }

    int columnCount() const override
    {
        return sqlite3_column_count(m_stmt);
    }
    QString columnName(int column) const override
    {
        return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
    }

    Kind kind(int column) const override
    {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_INTEGER:
            return Kind::Integer;
        case SQLITE_FLOAT:
            return Kind::Real;
        case SQLITE_BLOB:
            return Kind::Blob;
        case SQLITE_NULL:
            return Kind::Null;
        default:
            return Kind::Text;
        }
    }

    QString text(int column) const override
    {
        auto data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        // The explicit length keeps text that contains zero characters whole. SQL NULL gives a
        // null QString.
        return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column)) : QString();
    }
    qint64 integer(int column) const override
    {
        return sqlite3_column_int64(m_stmt, column);
    }
    double real(int column) const override
    {
        return sqlite3_column_double(m_stmt, column);
    }
    QByteArray blob(int column) const override
    {
        auto data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return data ? QByteArray(data, sqlite3_column_bytes(m_stmt, column)) : QByteArray();
    }

    QByteArrayView bytes(int column) const override
    {
        // The text or blob must be asked for before its length, as SQLite documents.
        const void* data = kind(column) == Kind::Blob ? sqlite3_column_blob(m_stmt, column)
                                                      : static_cast<const void*>(sqlite3_column_text(m_stmt, column));
        // The view points into SQLite's own memory without copying, so a reset or the end of the
        // statement invalidates it as well.
        return data ? QByteArrayView(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, column))
                    : QByteArrayView();
    }

private:
    int bindText(int index, const QString& value)
    {
        QByteArray text = value.toUtf8();
        // constData() is not null even for an empty array, so an empty string is stored as empty
        // text and not as NULL.
        return sqlite3_bind_text64(m_stmt, index, text.constData(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    void check(int rc) const
    {
        if (rc != SQLITE_OK)
            throw DbError(lastError(m_db), rc);
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace

SqliteConnection::SqliteConnection(sqlite3* handle)
    : m_handle(handle)
{
}

SqliteConnection::~SqliteConnection()
{
    close();
}

sqlite3* SqliteConnection::handle() const
{
    return m_handle;
}

std::unique_ptr<StatementBackend> SqliteConnection::prepare(const QString& sql)
{
    return std::make_unique<SqliteStatement>(m_handle, sql);
}

void SqliteConnection::executeScript(const QString& sql)
{
    char* error = nullptr;
    // Runs the statements one after another and stops at the first that fails. Those before it
    // keep their effect unless the script or its caller has opened a transaction.
    int rc = sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        QString message = error ? QString::fromUtf8(error) : lastError(m_handle);
        // SQLite allocated this message, so it is released with SQLite's own function, after the
        // copy above.
        sqlite3_free(error);
        throw DbError(message, rc);
    }
}

qint64 SqliteConnection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_handle);
}

bool SqliteConnection::inTransaction() const
{
    // Autocommit is off from "begin" until the commit or rollback. A closed connection reports
    // false.
    return m_handle && sqlite3_get_autocommit(m_handle) == 0;
}

bool SqliteConnection::hasActiveStatements() const
{
    for (sqlite3_stmt* s = sqlite3_next_stmt(m_handle, nullptr); s; s = sqlite3_next_stmt(m_handle, s)) {
        // Busy means stepped at least once but neither run to its end nor reset, such as a select
        // left halfway through its rows.
        if (sqlite3_stmt_busy(s))
            return true;
    }
    return false;
}

void SqliteConnection::close()
{
    if (!m_handle)
        return;
    // Statements are owned by their Statement objects; a close while one is alive is
    // deferred by the engine until the last one is finalised.
    sqlite3_close_v2(m_handle);
    // Makes a second close(), including the destructor's, do nothing.
    m_handle = nullptr;
}

bool SqliteConnection::isOpen() const
{
    return m_handle != nullptr;
}
