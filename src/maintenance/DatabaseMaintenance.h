#pragma once

#include "base/Clock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

// A table the initialisation empties, with the message shown when emptying it fails.
struct EmptiedTable {
    QString table;
    QString failureMessage;
};

struct InitialisationFailure {
    QString message; // the table's own message
    QString detail; // the engine's text
};

// Compaction and initialisation of the open database.
class DatabaseMaintenance {
public:
    // Rebuilds the file without its free pages. Throws DbError, also when a statement is
    // still reading or a transaction is open (the rebuild cannot run then).
    static void compact(Database& db);

    // The personnel tables, in the order they are emptied. Settings, operators, captions,
    // departments, reference lists, postcodes and scratch tables are not among them.
    static const QList<EmptiedTable>& emptiedTables();

    // Keeps a time-stamped copy of the whole database in safetyFolder first and refuses,
    // changing nothing, when that copy cannot be written: the exit backup later replaces the
    // day's backup with the emptied file, so this copy is the only way back.
    // Then empties every table of emptiedTables() in one transaction: either all are empty
    // afterwards or, on a failure, every table is as it was. Progress gets the tables done.
    static std::optional<InitialisationFailure> initialise(Database& db, const QString& safetyFolder,
        const std::function<void(int done)>& progress = {}, const QDateTime& now = Clock::now());

    // Where initialise keeps the data it is about to delete.
    static QString safetyCopyName(const QDateTime& now);
};
