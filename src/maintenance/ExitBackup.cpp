/*
 * Reads the exit setting from baseset and, when it is 1, writes the day's backup; a missing row or
 * another value returns an untouched result. Standard exceptions become text in the result.
 */
#include "maintenance/ExitBackup.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "history/ChangeCheckpoint.h"
#include "maintenance/DatabaseBackup.h"
#include "settings/ProgramFolder.h"

#include <QDir>

ExitBackupResult ExitBackup::run(Database& db, const ProgramFolder& folder, const QDate& today)
{
    ExitBackupResult result;
    try {
        Statement settings = db.prepare(QStringLiteral("select IsExit, BackPath from baseset limit 1"));
        if (!settings.next() || settings.integer(0) != 1)
            return result;
        // Set before the copy starts, so a failed backup reports wanted with an error, while a
        // failure reading the settings leaves it false.
        result.wanted = true;
        result.file = QDir(folder.backupFolder(settings.text(1))).filePath(DatabaseBackup::dailyFileName(today));
        ChangeCheckpoints::beforeCopy(db); // the backup carries the history's checkpoint
        DatabaseBackup::writeTo(db, result.file);
    } catch (const DbError& error) {
        result.error = error.message();
    } catch (const std::exception& error) {
        result.error = QString::fromUtf8(error.what());
    }
    return result;
}
