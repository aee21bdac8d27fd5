#pragma once

#include <QString>

class Database;

// The rights of the account the program connects with on a server. That account owns nothing:
// the tables, triggers and functions belong to the account that built the archive, which gives
// the program's account exactly what the program does and no more (rows of the archive's
// tables; the change history only read, its entries written by the capture's own functions;
// the schema version and the page key only read).
class ServerGrant {
public:
    // A role name as this tool accepts it: lower-case letters, digits and '_', not starting
    // with a digit, at most 63 characters, and not one of the server's reserved names.
    static bool isRoleName(const QString& name);
    // The statements that give the role its rights, revoking whatever else it held on the
    // archive's tables first; the same text grant() runs. Throws DbError for a name refused.
    static QString script(Database& db, const QString& role);
    // Runs the script in one transaction, as the tables' owner. The role must exist, log in to
    // no more than this (no superuser) and own nothing in the archive. Throws DbError.
    static void grant(Database& db, const QString& role);
};
