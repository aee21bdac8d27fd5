#include "maintenance/DatabaseBackup.h"

#include "db/Database.h"
#include "db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>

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
    QFile::remove(temporary);
    try {
        auto copy = Database::open(temporary, db.key(), true);
        copyPages(db, *copy, progress);
        if (copy->scalar(QStringLiteral("pragma quick_check")).toString() != QLatin1String("ok"))
            throw std::runtime_error(QStringLiteral("备份文件校验失败。").toStdString());
        copy->close();
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    // rename() replaces the old file in one step, so a day's backup is never missing.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temporary);
        throw std::runtime_error(QStringLiteral("无法写入备份文件：%1").arg(target.absoluteFilePath()).toStdString());
    }
}
