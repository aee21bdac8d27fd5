#pragma once

#include <QString>
#include <optional>

class Database;

// The birthday reminder's switch and days ahead in the one row of `baseset`.
struct BirthdaySettings {
    bool enabled = false; // IsBirth
    int days = 7; // AlerDays

    static constexpr int kMaxDays = 100;

    // Throws DbError.
    static BirthdaySettings load(Database& db);
    // The refusal of a save, if any: a reminder that is on needs at least one day.
    std::optional<QString> check() const;
    // Throws DbError.
    void save(Database& db) const;
};
