#pragma once

#include <QString>
#include <QStringList>

class Database;

// The indexes and the head-count tally that baseinfo's readers rely on for speed
// (derived_indexes.sql, and the tally of derived.sql or derived_server.sql).
// A new file gets them with the schema; a file made before them (a restored old backup) gets
// them when the program opens it, and the tally is checked against the rows at every open.
class DerivedData {
public:
    // Creates what is missing and puts a wrong tally right, in one transaction; throws DbError.
    static void ensure(Database& db);
    // The SQL of the structures in the connection's engine, for building a new archive.
    static QString sql(const Database& db);
    // Whether every index, trigger and the tally table are there.
    static bool complete(Database& db);
    // The number of current staff as the tally holds it.
    static qint64 currentStaff(Database& db);
    // The index holding the baseinfo column and sflz, or an empty text when it has none.
    static QString countIndex(const QString& column);
    // Every such index.
    static QStringList countIndexes();
};
