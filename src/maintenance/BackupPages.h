#pragma once

#include <QString>

class Database;

// The personnel file's pages in backups. A backup folder keeps one page folder (pages/) for all
// its backups: the pages are named by their content under the archive's page key, so a backup
// copies only the pages that folder does not have yet, and they stay sealed as they are.
class BackupPages {
public:
    static QString folderFor(const QString& backupFile);
    // Copies to the backup's page folder what the pages of the copy name and the folder lacks,
    // taking them from the live archive's store; returns the bytes written. Throws DbError.
    static qint64 save(Database& live, const QString& copyFile, const QString& key);
    // Before a backup replaces the live archive: brings the pages it names into the live store
    // from the backup's page folder. Throws DbError naming how many pages neither has.
    static void bringBack(Database& live, const QString& backupCopy, const QString& key, const QString& backupFile);
};
