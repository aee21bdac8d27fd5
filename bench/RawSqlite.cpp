/*
 * Opens an archive file read-only through the SQLite C API and steps statements over it. A Query
 * borrows the connection's handle and must be destroyed before the connection, since sqlite3_close
 * refuses while a statement is open.
 */
#include "RawSqlite.h"

#include <sqlite3.h>
#include <stdexcept>

RawSqlite::RawSqlite(const QString& file, const QString& key)
{
    if (sqlite3_open_v2(file.toUtf8().constData(), &m_handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::string message = m_handle ? sqlite3_errmsg(m_handle) : "out of memory";
        // A failed open can still leave a handle that has to be closed; closing a null one does
        // nothing.
        sqlite3_close(m_handle);
        throw std::runtime_error("cannot open the archive: " + message);
    }
    // The key has to go in before the first statement reads the file.
    const QByteArray bytes = key.toUtf8();
    if (sqlite3_key(m_handle, bytes.constData(), int(bytes.size())) != SQLITE_OK) {
        sqlite3_close(m_handle);
        throw std::runtime_error("the archive's key was not taken");
    }
}

RawSqlite::~RawSqlite()
{
    sqlite3_close(m_handle);
}

RawSqlite::Query::Query(RawSqlite& connection, const QString& sql)
{
    if (sqlite3_prepare_v2(connection.m_handle, sql.toUtf8().constData(), -1, &m_statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("cannot prepare: ") + sqlite3_errmsg(connection.m_handle));
}

RawSqlite::Query::~Query()
{
    sqlite3_finalize(m_statement);
}

bool RawSqlite::Query::next()
{
    int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        throw std::runtime_error(std::string("cannot read: ") + sqlite3_errmsg(sqlite3_db_handle(m_statement)));
    return false;
}

int RawSqlite::Query::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

bool RawSqlite::Query::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

const char* RawSqlite::Query::text(int column) const
{
    // The pointer holds only until the next step or the end of the query. Ask isNull first, as the
    // column's type is undefined once its value has been converted to text.
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return text ? text : "";
}
