#pragma once

#include <QString>
#include <libpq-fe.h>
#include <memory>

// A libpq result freed when it goes out of scope, and the connection's last error text, for
// the server connection's own files.
struct PgResultDeleter {
    void operator()(PGresult* result) const
    {
        PQclear(result);
    }
};
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;

inline QString pgConnectionError(PGconn* connection)
{
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}
