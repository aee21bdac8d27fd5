/*
 * Opens a libpq connection from a server address and hands the rows of a query to a callback as C
 * strings. PQexec gathers the whole result in memory before the first row is handed over, so
 * nothing is streamed.
 */
#include "RawPsql.h"

#include <libpq-fe.h>
#include <stdexcept>
#include <vector>

RawPsql::RawPsql(const ServerAddress& address)
{
    const QByteArray host = address.host.toUtf8();
    const QByteArray port = QByteArray::number(address.port);
    const QByteArray database = address.database.toUtf8();
    const QByteArray user = address.user.toUtf8();
    const QByteArray password = address.password.toUtf8();
    const QByteArray root = address.rootCertificate.toUtf8();
    std::vector<const char*> keys { "host", "port", "dbname", "user", "sslmode", "sslrootcert", "client_encoding" };
    std::vector<const char*> values { host.constData(), port.constData(), database.constData(), user.constData(),
        "verify-full", root.constData(), "UTF8" };
    // With no password the key is left out, and libpq looks in PGPASSWORD or its password file.
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(password.constData());
    }
    // PQconnectdbParams reads both arrays up to a null key; the zero passed after them keeps the
    // database name from being read as a connection string.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    m_connection = PQconnectdbParams(keys.data(), values.data(), 0);
    if (PQstatus(m_connection) != CONNECTION_OK) {
        // Copied first, because PQfinish frees the message. A throwing constructor never reaches
        // the destructor, so the connection is closed here.
        std::string message = PQerrorMessage(m_connection);
        PQfinish(m_connection);
        throw std::runtime_error("the server refused the baseline's connection: " + message);
    }
}

RawPsql::~RawPsql()
{
    PQfinish(m_connection);
}

void RawPsql::rows(const QString& sql, const Row& row)
{
    PGresult* result = PQexec(m_connection, sql.toUtf8().constData());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        std::string message = PQresultErrorMessage(result);
        PQclear(result);
        throw std::runtime_error("the server refused the baseline's query: " + message);
    }
    const int columns = PQnfields(result);
    std::vector<const char*> values(static_cast<size_t>(columns));
    for (int r = 0; r < PQntuples(result); ++r) {
        for (int c = 0; c < columns; ++c)
            values[size_t(c)] = PQgetisnull(result, r, c) ? nullptr : PQgetvalue(result, r, c);
        // The pointers belong to the result and die with PQclear, so the callback must copy what
        // it keeps.
        row(columns, values.data());
    }
    PQclear(result);
}
