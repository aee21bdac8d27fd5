#pragma once

#include "db/ServerAddress.h"

#include <QString>

class Database;

// On a server archive set up for it, each operator signs in as a login role of his own. The
// roles are made, given a new password and dropped only through the archive's narrow server
// function; a password reaches it as the SCRAM verifier this side computed, never in clear.
// On a file, or a server archive not set up so, every call here does nothing.
class OperatorLogins {
public:
    // The login role of an operator: "<database>_op_" and 16 hex digits of the name's SHA-256.
    static QString roleName(const QString& database, const QString& operatorName);
    // The group every operator's role belongs to, and the role that owns the function.
    static QString clerksRole(const QString& database);
    static QString managerRole(const QString& database);

    // Whether the archive's operators sign in to the server as themselves.
    static bool apply(Database& db);

    // The operator's role gets the password, and is made when he has none yet. Runs in the
    // caller's transaction. Throws DbError (the server refuses a caller without the right).
    static void setPassword(Database& db, const QString& operatorName, const QString& password);
    // Drops the role of an operator whose row is gone (in the same transaction).
    static void remove(Database& db, const QString& operatorName);
    // Whether the server lets the operator sign in with the password: a connection of its own
    // as his role, closed again. A refused or empty password and a role not there fit not;
    // a server out of reach throws DbError.
    static bool passwordFits(Database& db, const QString& operatorName, const QString& password);
    // Where the archive is reached as the operator, with the password he typed.
    static ServerAddress addressOf(ServerAddress server, const QString& operatorName, const QString& password);

    // The statements that set the archive up for it, for a superuser to run in the archive's
    // database: the two roles (made when missing), the functions, and the program's table
    // rights for the group. db is a connection to the archive (its owner's will do).
    static QString setUpScript(Database& db);

    // Throws DbError when the connection's role owns the archive: the program never runs so.
    static void refuseArchiveOwner(Database& db);
};
