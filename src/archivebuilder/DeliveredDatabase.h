#pragma once

#include "archivebuilder/DeliveredContent.h"

#include <QString>

class Database;
struct AppSettings;

// The archive as the program is delivered: the program's rights, the field catalogue's
// captions and grid layout and the delivered settings, handed to ArchiveBuilder as plain
// values. The file appears complete or not at all; an existing file at the path is never
// replaced.
class DeliveredDatabase {
public:
    static void build(const QString& path, const AppSettings& settings);
    // The same in an empty database on a server (one that holds no table), in one transaction.
    static void buildOnServer(Database& db, const AppSettings& settings);

    // Every table of the current schema, empty (with the change history's table): the target
    // of a copied archive.
    static void createTables(Database& db);

    // Throws std::runtime_error when the settings give no initial administrator password.
    static DeliveredContent content(const AppSettings& settings);
};
