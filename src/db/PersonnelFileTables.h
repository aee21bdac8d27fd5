#pragma once

#include <QString>

class Database;

// The tables of the personnel file: its classes (a reference list), each person's materials in
// them, the pages of each material, and the page store's key (and, on a server, its objects).
// A page's image is in the page store; its row names the object and carries the SHA-256 of the
// stored bytes, so the history holds that too.
class PersonnelFileTables {
public:
    // Each statement safe to run on an archive that has them.
    static QString schema(Database& db);
    // Makes what is missing: the tables, the cadre class list when there is no class, and the
    // page key. Throws DbError.
    static void ensure(Database& db);
    static bool present(Database& db);
};
