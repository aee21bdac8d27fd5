#include "maintenance/DatabaseBackup.h"

#include "db/ArchiveServices.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "maintenance/BackupPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// A rename is only durable once the folder that holds the name is flushed.
void syncFolder(const QString& folder)
{
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

QString DatabaseBackup::dailyFileName(const QDate& day)
{
    return QStringLiteral("P") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".mdb");
}

void DatabaseBackup::writeTo(Database& db, const QString& targetFile, const Progress& progress)
{
    QFileInfo target(targetFile);
    if (!QDir().mkpath(target.absolutePath()))
        throw std::runtime_error(QStringLiteral("无法创建备份文件夹：%1").arg(target.absolutePath()).toStdString());
    QString temporary = target.absoluteFilePath() + QStringLiteral(".tmp");
    copyInto(db, temporary, progress);
    // The pages the copy names, before the copy counts as a backup.
    try {
        BackupPages::save(db, temporary, db.key());
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    moveOver(temporary, target.absoluteFilePath());
}

void DatabaseBackup::copyInto(Database& db, const QString& newFile, const Progress& progress)
{
    db.services().requireFileCommand(FileCommand::Backup);
    db.services().backupTo(newFile, progress);
}

void DatabaseBackup::moveOver(const QString& file, const QString& target)
{
    // rename() replaces the old file in one step, so the target is never missing.
    if (std::rename(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(file);
        throw std::runtime_error(QStringLiteral("无法写入文件：%1").arg(target).toStdString());
    }
    syncFolder(QFileInfo(target).absolutePath());
}
