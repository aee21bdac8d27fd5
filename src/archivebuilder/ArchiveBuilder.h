#pragma once

#include "archivebuilder/DeliveredContent.h"

#include <QString>
#include <QStringList>

class Database;

// Writes a new archive from the schema under src/db and the content it is given: every table,
// the settings row, the administrator with all rights, the field captions and grid layout, the
// reference lists and the postcode table.
class ArchiveBuilder {
public:
    // A new archive file with the key; it appears complete or not at all, and an existing file
    // at the path is never replaced. Throws std::runtime_error or DbError.
    static void build(const QString& path, const QString& key, const DeliveredContent& content);
    // The same in an empty database on a server (one that holds no table), in one transaction.
    static void buildOnServer(Database& db, const DeliveredContent& content);

    // Every table of the current schema, empty (with the change history's table): the target
    // of a copied archive.
    static void createTables(Database& db, const QStringList& rightColumns);

private:
    static void fill(Database& db, const DeliveredContent& content);
};
