#pragma once

#include "db/ServerAddress.h"

#include <QString>
#include <functional>

struct pg_conn;

// A connection of the baselines' own to the bench's server, through libpq alone (TLS, the
// server's certificate and name checked, as the program connects): the rows of one query as
// the server sends them, as text.
class RawPsql {
public:
    // Throws std::runtime_error when the server refuses.
    explicit RawPsql(const ServerAddress& address);
    ~RawPsql();
    RawPsql(const RawPsql&) = delete;
    RawPsql& operator=(const RawPsql&) = delete;

    // Runs the query and hands each row's values over (nullptr for a null); throws
    // std::runtime_error with the server's message.
    using Row = std::function<void(int columns, const char* const* values)>;
    void rows(const QString& sql, const Row& row);

private:
    pg_conn* m_connection = nullptr;
};
