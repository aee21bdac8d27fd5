#include "maintenance/DatabaseBackup.h"

#include "db/Database.h"
#include "db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>

namespace {

void throwIfFailed(int rc, sqlite3* handle)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)), rc);
}

void copyPages(Database& source, Database& target, const DatabaseBackup::Progress& progress)
{
    sqlite3_backup* backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (!backup)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(target.handle())));
    int rc = SQLITE_OK;
    while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        rc = sqlite3_backup_step(backup, 256);
        int total = sqlite3_backup_pagecount(backup);
        int done = total - sqlite3_backup_remaining(backup);
        if (progress && !progress(total > 0 ? done * 100 / total : 100)) {
            sqlite3_backup_finish(backup);
            throw std::runtime_error(QStringLiteral("备份已取消。").toStdString());
        }
    }
    int finish = sqlite3_backup_finish(backup);
    throwIfFailed(rc, target.handle());
    throwIfFailed(finish, target.handle());
}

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
    moveOver(temporary, target.absoluteFilePath());
}

void DatabaseBackup::copyInto(Database& db, const QString& newFile, const Progress& progress)
{
    QFile::remove(newFile);
    try {
        auto copy = Database::open(newFile, db.key(), true);
        copyPages(db, *copy, progress);
        if (copy->scalar(QStringLiteral("pragma quick_check")).toString() != QLatin1String("ok"))
            throw std::runtime_error(QStringLiteral("备份文件校验失败。").toStdString());
        copy->close();
    } catch (...) {
        QFile::remove(newFile);
        throw;
    }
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
