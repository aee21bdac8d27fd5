/*
 * Checks and tightens ownership and permission bits of the data folder, the archive's files and
 * the backups. A folder that fails is refused by an exception, never altered. Archive files of the
 * user's own lose their group and other bits, while someone else's are refused; restrictBackups()
 * passes over foreign files and reports what it changed.
 */
#include "settings/DataFolderSafety.h"

#include "settings/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kGroupAndOthers = S_IRWXG | S_IRWXO;

[[noreturn]] void refuse(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Follows links: a link is as good as what it points at.
bool statOf(const QString& path, struct stat* info)
{
    // chmod() follows links too, so the check and the change concern the same target.
    return ::stat(QFile::encodeName(path).constData(), info) == 0;
}

// Refuses a file of someone else's; takes group and other bits off one of the user's own.
void restrictFile(const QString& path)
{
    struct stat info { };
    // Not every file named by restrictArchiveFiles() need exist, so one that cannot be examined is
    // passed over.
    if (!statOf(path, &info))
        return;
    if (info.st_uid != ::getuid())
        refuse(QStringLiteral("文件“%1”属于其他用户，其中的人事资料可能被他人读取或改动，程序不能使用它。")
                   .arg(shown(path)));
    // The mask keeps the owner's bits and the special ones: 0644 becomes 0600, 0750 becomes 0700.
    if ((info.st_mode & kGroupAndOthers) != 0)
        ::chmod(QFile::encodeName(path).constData(), info.st_mode & 07700);
}

} // namespace

void DataFolderSafety::requirePrivateFolder(const QString& folder)
{
    struct stat info { };
    QString reason;
    // The mode is read only if stat succeeded. Of the permission bits, only write access for group
    // or others counts: 0755 passes, 0775 is refused.
    if (!statOf(folder, &info) || !S_ISDIR(info.st_mode))
        reason = QStringLiteral("不是一个文件夹");
    else if (info.st_uid != ::getuid())
        reason = QStringLiteral("属于其他用户");
    else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        reason = QStringLiteral("允许其他用户写入");
    if (!reason.isEmpty())
        refuse(QStringLiteral("数据文件夹“%1”%2，其中的人事资料可能被他人读取或改动，程序不能使用它。")
                   .arg(shown(folder), reason));
}

void DataFolderSafety::restrictArchiveFiles(const ProgramFolder& folder)
{
    const QString archive = folder.databaseFile();
    // Besides the database, SQLite's journal, write-ahead log and shared-memory files are covered,
    // as the first two can hold its pages.
    for (const QString& file : { archive, archive + QStringLiteral("-journal"), archive + QStringLiteral("-wal"),
             archive + QStringLiteral("-shm"), folder.settingsFile() })
        restrictFile(file);
}

QStringList DataFolderSafety::restrictBackups(const QString& backupFolder)
{
    QStringList changed;
    const QStringList names = QDir(backupFolder).entryList({ QStringLiteral("*.mdb") }, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        QString path = QDir(backupFolder).filePath(name);
        struct stat info { };
        // Files already private are left out, so a second run over unchanged backups returns an
        // empty list.
        if (!statOf(path, &info) || info.st_uid != ::getuid() || (info.st_mode & kGroupAndOthers) == 0)
            continue;
        if (::chmod(QFile::encodeName(path).constData(), info.st_mode & 07700) == 0)
            changed.append(path);
    }
    return changed;
}
