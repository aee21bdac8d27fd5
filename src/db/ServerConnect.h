#pragma once

typedef struct pg_conn PGconn;
#include <QString>

struct ServerAddress;

// Opens a connection to the archive's server: encrypted, with the server's certificate and
// name checked against the root certificate (libpq's verify-full), in UTF-8. Throws DbError
// with the reason in Chinese and the library's own words.
PGconn* connectToServer(const ServerAddress& address);

// The parts of a libpq connection string ("host=... dbname=... sslrootcert=..."); throws DbError
// when it cannot be read. Options other than those of ServerAddress are refused, and so is any
// sslmode but verify-full: the program connects in no other way.
ServerAddress serverAddressFrom(const QString& connectionString);
