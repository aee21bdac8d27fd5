#include "settings/InstalledLayout.h"

#include "db/DbError.h"
#include "settings/AppSettings.h"
#include "settings/ArchiveKey.h"
#include "settings/ArchiveKeyStore.h"
#include "settings/DataFolderSafety.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// Matches the install rules: bin/chengchuan and share/chengchuan/.
const QString kDeliveredRelative = QStringLiteral("../share/chengchuan");
const QString kDataFolderName = QStringLiteral("chengchuan");
// Delivered files that each user gets a copy of; the manual stays in the delivered folder.
const char* const kDataFiles[] = { "regioncode.dat", "background.jpg", "人事资料导入模板.xls" };

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

void copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        fail(QStringLiteral("无法复制文件“%1”到“%2”。").arg(from, to));
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        fail(QStringLiteral("无法创建文件夹“%1”。").arg(path));
}

void fillDataFolder(const QString& delivered, const QString& target, const InstalledLayout::ArchiveBuild& build)
{
    ProgramFolder folder(target);
    ProgramFolder source(delivered);
    copyFile(source.settingsFile(), folder.settingsFile());
    // The settings may come to hold the archive's key.
    QFile::setPermissions(folder.settingsFile(), QFile::ReadOwner | QFile::WriteOwner);
    for (const char* name : kDataFiles) {
        QString file = source.file(QString::fromUtf8(name));
        if (QFileInfo::exists(file))
            copyFile(file, folder.file(QString::fromUtf8(name)));
    }
    makeFolder(folder.reportFolder());
    QDirIterator templates(source.reportFolder(), QDir::Files);
    while (templates.hasNext()) {
        templates.next();
        copyFile(templates.filePath(), folder.reportFile(templates.fileName()));
    }
    for (const QString& empty : { folder.defaultBackupFolder(), folder.excelFolder(), folder.pictureFolder() })
        makeFolder(empty);
    // The new archive gets a key of its own, kept before the database exists so that no
    // archive is ever without its key.
    AppSettings settings = AppSettings::load(folder.settingsFile());
    settings.databaseKey = ArchiveKey::generate();
    ArchiveKeyStore store(folder.settingsFile());
    store.setRecoverySheetDue(true);
    store.write(ArchiveKeys { settings.databaseKey, {}, {} });
    try {
        build(folder.databaseFile(), settings);
    } catch (const DbError& error) {
        fail(error.message());
    }
    QFile::setPermissions(folder.databaseFile(), QFile::ReadOwner | QFile::WriteOwner);
}

// Writes what the system still holds of a file or folder to the disk.
void syncPath(const QString& path)
{
    int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        fail(QStringLiteral("无法把“%1”写入磁盘：%2").arg(path, reason));
    }
    ::close(fd);
}

// Every file and folder of the new data folder reaches the disk before the folder takes its
// name: after a power cut the name then stands for a whole folder, or for none.
void syncTree(const QString& folder)
{
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
        QDirIterator::Subdirectories);
    while (entries.hasNext())
        syncPath(entries.next());
    syncPath(folder);
}

} // namespace

QString InstalledLayout::deliveredFolderFor(const QString& executableFolder)
{
    return QDir::cleanPath(QDir(executableFolder).filePath(kDeliveredRelative));
}

QString InstalledLayout::userDataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(kDataFolderName);
}

QString InstalledLayout::manualFile(const QString& executableFolder)
{
    const QString manual = QStringLiteral("help/index.html");
    QString beside = QDir(executableFolder).filePath(manual);
    if (QFileInfo::exists(beside))
        return beside;
    return QDir(deliveredFolderFor(executableFolder)).filePath(manual);
}

ProgramFolder InstalledLayout::locate(
    const QString& executableFolder, const ArchiveBuild& build, const QString& dataFolder)
{
    ProgramFolder beside(executableFolder);
    QString delivered = deliveredFolderFor(executableFolder);
    if (QFileInfo::exists(beside.settingsFile()) || !QFileInfo::exists(ProgramFolder(delivered).settingsFile()))
        return beside;
    makeDataFolder(delivered, dataFolder, build);
    // The folder may have been there before this user's first start: someone else's, or a
    // leftover that reinstalling the program would not touch.
    DataFolderSafety::requirePrivateFolder(dataFolder);
    ProgramFolder data(dataFolder);
    if (!QFileInfo::exists(data.databaseFile()))
        fail(QStringLiteral("数据文件夹“%1”中没有数据库文件“persondata.mdb”。请把这个文件夹改名或移走，"
                            "程序下次启动时会重新建立它。")
                 .arg(QDir::toNativeSeparators(data.path())));
    return data;
}

void InstalledLayout::makeDataFolder(
    const QString& deliveredFolder, const QString& dataFolder, const ArchiveBuild& build)
{
    QFileInfo target(dataFolder);
    if (target.exists() || target.isSymLink())
        return;
    QString parent = target.absolutePath();
    makeFolder(parent);
    QTemporaryDir building(QDir(parent).filePath(QStringLiteral(".%1-XXXXXX").arg(target.fileName())));
    if (!building.isValid())
        fail(QStringLiteral("无法在“%1”中创建数据文件夹：%2").arg(parent, building.errorString()));
    fillDataFolder(deliveredFolder, building.path(), build);
    syncTree(building.path());
    // QTemporaryDir made it 700: the folder holds personal data. A folder that appeared
    // meanwhile is never replaced.
    if (::renameat2(AT_FDCWD, QFile::encodeName(building.path()).constData(), AT_FDCWD,
            QFile::encodeName(target.absoluteFilePath()).constData(), RENAME_NOREPLACE)
        != 0)
        fail(QStringLiteral("无法创建数据文件夹“%1”。").arg(target.absoluteFilePath()));
    building.setAutoRemove(false);
    syncPath(parent);
}
