#pragma once

#include "records/PersonnelRecord.h"

#include <QStringList>
#include <optional>

class Database;

// What stops a record from being saved, in the order the checks run.
enum class RecordProblem {
    None,
    EmptyNumber, // the employee number is empty
    QuoteInNumber, // the employee number contains a single quote
    EmptyName, // the name is empty
    DuplicateNumber, // a current employee already has the number
    ResignedNumber, // a resigned employee still holds the number (see NumberHolder)
};

// Reads and writes personnel records (baseinfo rows) for the registration and edit windows.
class RecordStore {
public:
    // The tables that refer to an employee by number and move with a renumbering. lzda is not
    // among them: a number found there belongs to a resigned person who may share it.
    static const QStringList& linkedTables();

    // previousNumber is the number the record had when it was shown (editing) or nothing
    // (registration); the duplicate check runs only when the number is new.
    static RecordProblem check(
        Database& db, const PersonnelRecord& record, const std::optional<QString>& previousNumber);

    static PersonnelRecord load(Database& db, qint64 id);
    // The row id of the current employee with this number.
    static std::optional<qint64> findCurrent(Database& db, const QString& number);
    static int currentCount(Database& db);

    // Stores a new current employee and returns its row id. The number's check runs again
    // inside the write (RecordRefused when another clerk took it meanwhile). Throws DbError.
    static qint64 insert(Database& db, const PersonnelRecord& record);
    // Writes the record and, when its number changed from previousNumber, moves the rows of
    // the linked tables to the new number, all in one transaction, with check() run again in
    // it. Throws RecordConflict when the row changed or went since the record's version was
    // read, RecordRefused when the check fails now, DbError otherwise. On success the record
    // carries the row's new version, so it can be saved again.
    static void update(Database& db, PersonnelRecord& record, const QString& previousNumber);
};
