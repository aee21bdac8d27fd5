#pragma once

#include <QString>

class Database;

// Brings a file made by an earlier version up to the current schema when the program opens it:
// each step adds what it finds missing (a column, a table, a right) and does nothing on a file
// that already has it, so every step may run at every open. All steps run in one transaction.
class SchemaUpgrade {
public:
    // Runs every step; throws DbError (nothing is changed then).
    static void apply(Database& db);

    static bool hasTable(Database& db, const QString& table);
    static bool hasColumn(Database& db, const QString& table, const QString& column);
    // Adds the column with its declaration ("text default ''") when the table lacks it.
    // Table, column and declaration come from fixed texts in the code, never from input.
    static void addColumnIfMissing(
        Database& db, const QString& table, const QString& column, const QString& declaration);
};
