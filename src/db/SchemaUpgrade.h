#pragma once

#include <QString>

class Database;

// Brings a file made by an earlier version up to the current schema when the program opens it:
// each step adds what it finds missing (a column, a table, a right) and does nothing on a file
// that already has it, so every step may run at every open. All steps run in one transaction.
class SchemaUpgrade {
public:
    // Runs every step and records the version reached; throws DbError (nothing is changed
    // then). An archive of a newer program is refused. On a server an archive of the current
    // version is left as it is, and one of an older version is refused when the program's
    // account may not make the missing parts.
    static void apply(Database& db);
    // The version of the structure this program makes, and the one the archive has reached
    // (0 for an archive from before versions were recorded).
    static int version();
    // The tables of sensitive personal information: field classes, reveals and the record of
    // prints and exports (a new archive has them from the start).
    static QString sensitiveInformationSchema();
    static int storedVersion(Database& db);

    static bool hasTable(Database& db, const QString& table);
    static bool hasColumn(Database& db, const QString& table, const QString& column);
    // Adds the column with its declaration ("text default ''") when the table lacks it.
    // Table, column and declaration come from fixed texts in the code, never from input.
    static void addColumnIfMissing(
        Database& db, const QString& table, const QString& column, const QString& declaration);
};
