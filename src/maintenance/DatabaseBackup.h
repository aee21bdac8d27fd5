#pragma once

#include <QDate>
#include <QString>
#include <functional>

class Database;

// Copies the open database into a backup file without stopping it: the engine's online
// backup writes a temporary file in the target folder, which then replaces the target.
// A failure leaves any earlier file of that name as it was.
class DatabaseBackup {
public:
    // Called with the share done, 0..100; returning false cancels.
    using Progress = std::function<bool(int percent)>;

    // "P" + yyyymmdd + ".mdb"
    static QString dailyFileName(const QDate& day);

    // Throws DbError or std::runtime_error with the reason.
    static void writeTo(Database& db, const QString& targetFile, const Progress& progress = {});
};
