#pragma once

#include <QStringList>

class Database;

// The archive's tables as the program makes them, written once for both engines. The operator
// table has one column per right; the rights are named by the caller, since the data layer
// knows no catalogue.
class ArchiveSchema {
public:
    // The schema script with the right columns filled in, before the engine renders it.
    static QString tablesSql(const QStringList& rightColumns);
    // Every table, the history's, the derived structures and the row versions, in one
    // transaction, on an empty database of either engine. Throws DbError.
    static void createTables(Database& db, const QStringList& rightColumns);
};
