#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class Database;

// Deleting current employees with their linked rows.
class StaffDeletion {
public:
    // The first number that no current employee has any more (deleted meanwhile), if any.
    static std::optional<QString> firstMissing(Database& db, const QStringList& numbers);
    // Deletes the current employees and their rows in the linked tables, all in one
    // transaction; throws DbError after rolling back. The resignation log is kept: a current
    // number found there belongs to a resigned person who had the same number.
    // Each number must delete exactly one current employee, judged inside the transaction:
    // otherwise nothing is deleted and that number is returned (deleted meanwhile, or a
    // number that two current rows share).
    static std::optional<QString> remove(Database& db, const QStringList& numbers);
    static const QStringList& linkedTables();
};
