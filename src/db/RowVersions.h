#pragma once

#include <QString>
#include <QStringList>

class Database;

// The version number of each row a clerk edits in a form: a trigger counts it up on every
// update of the row, whoever writes it, so that a save can tell whether the row changed since
// the form read it ("where id=? and row_version=?"). A writer that sets the column itself
// (the form's own save, and every writer of the program through countedIn()) is left alone.
// On the file the trigger can only write the row once more, which doubles the cost of a write
// of many rows; on a server it counts in the row being written.
class RowVersions {
public:
    // The column's name, the same in every versioned table.
    static QString column();
    // The tables whose rows carry a version.
    static const QStringList& tables();
    static bool isVersionColumn(const QString& column);
    // ", row_version=row_version+1" for a versioned table, nothing for another: appended to an
    // update's assignments, so that the row is written once with its version counted.
    static QString countedIn(const QString& table);

    // Adds the column and its trigger where a table lacks them; does nothing on an archive that
    // has them (on a server the program's own role could not make them). Throws DbError.
    static void ensure(Database& db);
    // Whether every versioned table has its column and trigger.
    static bool complete(Database& db);

    // The trigger that raises a table's row version, as each engine writes it.
    static QString fileTrigger(const QString& table);
    static QString serverTrigger(const QString& table);
};
