/*
 * Stores sealed pages as files named by 64 hex digits, spread over subfolders by the first two.
 * write() fills a temporary file and renames it into place, and flush() must follow before the
 * pages count as durable. read() and write() throw on a malformed name, while contains() and
 * remove() treat it as an object that is not there.
 */
#include "db/PageFolder.h"

#include "db/DbError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void requireName(const QString& name)
{
    if (!PageFolder::isObjectName(name))
        throw DbError(QStringLiteral("档案材料的页面名“%1”无效。").arg(name.left(70)));
}

// Folders only the owner may enter: the names alone say how many pages there are.
void makeFolder(const QString& path)
{
    // mkdir() makes one level only, so write() has to create the store's folder before the
    // subfolder. A folder that exists already is no error.
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw DbError(
            QStringLiteral("无法建立档案材料的页面文件夹 %1：%2").arg(path, QString::fromLocal8Bit(strerror(errno))));
}

void writeAll(int fd, const QByteArray& bytes, const QString& path)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write() may take fewer bytes than offered, so the loop goes on from what was done. An
        // interrupted call is repeated; a result of zero ends in an error, or the loop might never
        // finish.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw DbError(
                QStringLiteral("无法写入档案材料的页面 %1：%2").arg(path, QString::fromLocal8Bit(strerror(errno))));
        done += n;
    }
}

} // namespace

PageFolder::PageFolder(const QString& folder)
    : m_folder(folder)
{
}

bool PageFolder::isObjectName(const QString& name)
{
    // Lower case only, as toHex() in PageSeal::nameOf() writes it. The pattern also keeps slashes
    // and dots out of the paths built from a name.
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{64}$"));
    return pattern.match(name).hasMatch();
}

QString PageFolder::besideArchive(const QString& archiveFile)
{
    return archiveFile + QStringLiteral(".pages");
}

QString PageFolder::folder() const
{
    return m_folder;
}

QString PageFolder::fileOf(const QString& name) const
{
    return m_folder + QLatin1Char('/') + name.left(2) + QLatin1Char('/') + name;
}

bool PageFolder::contains(const QString& name)
{
    return isObjectName(name) && QFileInfo::exists(fileOf(name));
}

std::optional<QByteArray> PageFolder::read(const QString& name)
{
    requireName(name);
    QFile file(fileOf(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void PageFolder::write(const QString& name, const QByteArray& sealed)
{
    requireName(name);
    const QString target = fileOf(name);
    // Names from PageSeal::nameOf() depend on the content, so an object already stored under the
    // name holds the same page.
    if (QFileInfo::exists(target))
        return;
    makeFolder(m_folder);
    const QString bucket = QFileInfo(target).path();
    makeFolder(bucket);
    // The temporary file lies in the target's own folder because rename() cannot cross file
    // systems. A leftover from an interrupted run is unlinked first, since O_EXCL refuses an
    // existing file.
    const QString temporary = bucket + QStringLiteral("/.") + name + QStringLiteral(".new");
    const QByteArray native = QFile::encodeName(temporary);
    ::unlink(native.constData());
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DbError(
            QStringLiteral("无法写入档案材料的页面 %1：%2").arg(temporary, QString::fromLocal8Bit(strerror(errno))));
    try {
        writeAll(fd, sealed, temporary);
    } catch (...) {
        ::close(fd);
        ::unlink(native.constData());
        throw;
    }
    ::close(fd);
    // The rename happens in one step: a reader finds the whole object or none.
    if (::rename(native.constData(), QFile::encodeName(target).constData()) != 0) {
        ::unlink(native.constData());
        throw DbError(
            QStringLiteral("无法写入档案材料的页面 %1：%2").arg(target, QString::fromLocal8Bit(strerror(errno))));
    }
}

void PageFolder::flush()
{
    const int fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // nothing was written
    // syncfs() writes out the whole file system that holds the folder, which covers the files and
    // their renames alike.
    const int synced = ::syncfs(fd);
    ::close(fd);
    if (synced != 0)
        throw DbError(
            QStringLiteral("无法把档案材料的页面写到磁盘上：%1").arg(QString::fromLocal8Bit(strerror(errno))));
}

void PageFolder::remove(const QString& name)
{
    if (isObjectName(name))
        QFile::remove(fileOf(name));
}

QStringList PageFolder::names()
{
    QStringList found;
    QDirIterator it(m_folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        // Temporary files and anything else lying in the folder fail this test and are not listed.
        if (isObjectName(name))
            found << name;
    }
    // The directory iterator promises no order.
    found.sort();
    return found;
}
