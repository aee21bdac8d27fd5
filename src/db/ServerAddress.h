#pragma once

#include <QString>

// Where a shared archive lives: a database on a PostgreSQL server. The connection is always
// encrypted and the server's certificate and name checked against the root certificate.
struct ServerAddress {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password; // empty: the user's password file, or none
    QString rootCertificate;
    QString passwordFile; // the program's own password file for this archive; empty: the user's
    // Each operator signs in as his own role with the password he types at the login; the
    // settings then name no account and no password file.
    bool operatorSignIn = false;

    bool isSet() const
    {
        return !host.isEmpty() && !database.isEmpty();
    }
};
