#pragma once

#include "base/Clock.h"
#include "maintenance/DatabaseBackup.h"

#include <QDateTime>
#include <QString>
#include <memory>

class ArchiveKeyStore;
class Database;
class ProgramFolder;

// Opening an archive with its own key, and moving an archive to another key.
//
// A change of key never rewrites the live file in place. The new key is recorded as pending
// first, a safety copy of the archive goes into backup/, a copy encrypted with the new key
// is written beside the live file and flushed to the disk, and only then renamed over it;
// the pending key becomes the current one last. Killed at any moment, the archive opens with
// one of the two keys, and the next open finishes the change.
class ArchiveRekey {
public:
    using Progress = DatabaseBackup::Progress;

    // Opens the folder's archive. A change cut off earlier is finished first, and an archive
    // still on a key that was delivered with the program moves to a new key of its own (the
    // administrator is then reminded to print the recovery sheet). Throws DbError or
    // std::runtime_error.
    static std::unique_ptr<Database> open(
        const ProgramFolder& folder, const Progress& progress = {}, const QDateTime& now = Clock::now());

    // Moves the folder's archive, which must not be open elsewhere in this program, to newKey.
    // Throws; the archive then opens with the key it had, or with the new one, and open()
    // tries the change again unless it is abandoned.
    static void change(const ProgramFolder& folder, ArchiveKeyStore& store, const QString& newKey,
        const Progress& progress = {}, const QDateTime& now = Clock::now());
    // Gives up a change that failed before the archive's file was replaced.
    static void abandon(const ProgramFolder& folder);

    // Writes a copy of the open database encrypted with key into a new file (mode 600),
    // flushed to the disk and checked to open with the key. Throws; leaves no file then.
    static void writeCopy(Database& source, const QString& newFile, const QString& key);

    // Whether the key opens the file (looked at read-only, nothing changed).
    static bool opensWith(const QString& file, const QString& key);

    // Where change keeps the archive as it was before.
    static QString safetyCopyName(const QDateTime& now);
};
