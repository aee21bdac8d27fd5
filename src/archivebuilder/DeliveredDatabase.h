#pragma once

#include <QString>

class Database;
struct AppSettings;

// Builds a new persondata.mdb as the program is delivered: every table, the settings row,
// the administrator with all rights, the field captions and grid layout, the reference lists
// and the postcode table. The file appears complete or not at all; an existing file at the
// path is never replaced.
class DeliveredDatabase {
public:
    static void build(const QString& path, const AppSettings& settings);
    // The same in an empty database on a server (one that holds no table), in one transaction.
    static void buildOnServer(Database& db, const AppSettings& settings);

    // Every table of the current schema, empty (with the change history's table): the target
    // of a copied archive.
    static void createTables(Database& db);

private:
    static void fill(Database& db, const AppSettings& settings);
};
