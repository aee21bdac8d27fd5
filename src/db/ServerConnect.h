#pragma once

typedef struct pg_conn PGconn;
struct ServerAddress;

// Opens a connection to the archive's server: encrypted, with the server's certificate and
// name checked against the root certificate (libpq's verify-full), in UTF-8. Throws DbError
// with the reason in Chinese and the library's own words.
PGconn* connectToServer(const ServerAddress& address);
