#pragma once

#include "db/ArchiveServices.h"

#include <QDate>
#include <QString>
#include <functional>

class Database;

// Copies the open database into a backup file without stopping it (ArchiveServices::backupTo)
// through a temporary file in the target folder, which then replaces the target. The copy
// stays encrypted with the same key. A failure leaves any earlier file of that name as it was.
// An archive on a server is copied on the server: the copy is refused.
class DatabaseBackup {
public:
    // Called with the share done, 0..100; returning false cancels.
    using Progress = ArchiveServices::Progress;

    // "P" + yyyymmdd + ".mdb"
    static QString dailyFileName(const QDate& day);

    // Throws DbError or std::runtime_error with the reason.
    static void writeTo(Database& db, const QString& targetFile, const Progress& progress = {});

    // The two halves of writeTo, for callers that must do something between them (the
    // restore closes the live connection before its file is replaced).
    // copyInto writes a checked copy into a new file, removed again on failure;
    // moveOver puts it in place of the target in one step and makes the rename durable.
    static void copyInto(Database& db, const QString& newFile, const Progress& progress = {});
    static void moveOver(const QString& file, const QString& target);
};
