#include "maintenance/BackupFolder.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "history/ChangeCaptions.h"
#include "maintenance/DatabaseBackup.h"
#include "settings/ProgramFolder.h"

#include <QDir>

QString BackupFolder::shown(Database& db, const ProgramFolder& folder)
{
    QString stored = db.scalar(QStringLiteral("select BackPath from baseset order by id limit 1")).toString();
    if (stored.trimmed() == QLatin1String("123") || stored.trimmed().isEmpty())
        return withSeparator(folder.defaultBackupFolder());
    return stored;
}

QString BackupFolder::withSeparator(const QString& chosen)
{
    QString path = QDir::toNativeSeparators(chosen);
    // Empty text stays empty; a separator added to it would name the root folder.
    if (path.isEmpty() || path.endsWith(QDir::separator()))
        return path;
    return path + QDir::separator();
}

QString BackupFolder::targetFile(const QString& folderText, const QDate& day)
{
    return withSeparator(folderText.trimmed()) + DatabaseBackup::dailyFileName(day);
}

void BackupFolder::store(Database& db, const QString& folderText)
{
    ChangeScope changeScope(db, ChangeKind::Parameters);
    db.execute(QStringLiteral("update baseset set BackPath=?"), { folderText.trimmed() });
}
