#include "maintenance/DatabaseBackup.h"

#include "db/ConnectedClerks.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "maintenance/BackupPages.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void throwIfFailed(int rc, sqlite3* handle)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)), rc);
}

[[noreturn]] void throwSystemError(const QString& what, const QString& file)
{
    throw std::runtime_error(
        QStringLiteral("%1“%2”：%3").arg(what, file, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
}

// Closes a file descriptor when the copy leaves, however it leaves.
struct FileHandle {
    int fd;
    ~FileHandle()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// write() may take fewer bytes than offered; the rest follows until all are written.
bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Hands each copied step to the disk at once and waits for the step before it, so that the
// disk writes while the next step is copied and the final flush finds little left to do
// (copying everything first and flushing after takes the two times one after the other).
// Errors here are left to the final fsync, which reports them.
class FlushBehind {
public:
    explicit FlushBehind(int fd)
        : m_fd(fd)
    {
    }

    void written(off_t start, off_t length)
    {
        ::sync_file_range(m_fd, start, length, SYNC_FILE_RANGE_WRITE);
        if (m_previousLength > 0)
            ::sync_file_range(m_fd, m_previousStart, m_previousLength,
                SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        m_previousStart = start;
        m_previousLength = length;
    }

private:
    int m_fd;
    off_t m_previousStart = 0;
    off_t m_previousLength = 0;
};

void cancelled()
{
    throw std::runtime_error(QStringLiteral("备份已取消。").toStdString());
}

// Copies the bytes of one file into a new one in large steps (in the kernel where it can),
// then flushes the copy to the disk.
void copyBytes(const QString& from, const QString& to, const DatabaseBackup::Progress& progress)
{
    FileHandle in { ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC) };
    if (in.fd < 0)
        throwSystemError(QStringLiteral("无法读取文件"), from);
    struct stat info { };
    if (::fstat(in.fd, &info) != 0)
        throwSystemError(QStringLiteral("无法读取文件"), from);
    // Only the owner may read the archive; a name that exists already (a link planted
    // there) is refused rather than followed.
    FileHandle out { ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) };
    if (out.fd < 0)
        throwSystemError(QStringLiteral("无法写入文件"), to);

    constexpr size_t kStep = 64 * 1024 * 1024;
    const off_t total = info.st_size;
    off_t done = 0;
    bool inKernel = true;
    QByteArray buffer;
    FlushBehind flushBehind(out.fd);
    while (done < total) {
        size_t step = size_t(std::min<off_t>(kStep, total - done));
        ssize_t copied = -1;
        if (inKernel) {
            copied = ::copy_file_range(in.fd, nullptr, out.fd, nullptr, step, 0);
            if (copied < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                inKernel = false;
                buffer.resize(1024 * 1024);
            }
        }
        if (!inKernel) {
            copied = ::read(in.fd, buffer.data(), std::min<size_t>(step, size_t(buffer.size())));
            if (copied > 0 && !writeAll(out.fd, buffer.constData(), size_t(copied)))
                throwSystemError(QStringLiteral("无法写入文件"), to);
        }
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied < 0)
            throwSystemError(QStringLiteral("无法复制文件"), from);
        if (copied == 0)
            break;
        flushBehind.written(done, copied);
        done += copied;
        if (progress && !progress(int(done * 100 / total)))
            cancelled();
    }
    if (done != total)
        throw std::runtime_error(QStringLiteral("备份文件不完整：%1").arg(to).toStdString());
    if (::fsync(out.fd) != 0)
        throwSystemError(QStringLiteral("无法写入文件"), to);
    if (progress && total == 0 && !progress(100))
        cancelled();
}

// The engine's shared lock on the source for the length of a byte copy: no writer can change
// the file meanwhile, and a journal left by a crash is played back before it is granted.
class ReadLock {
public:
    explicit ReadLock(Database& db)
        : m_db(db)
    {
        m_db.execute(QStringLiteral("begin"));
        try {
            m_db.scalar(QStringLiteral("select count(*) from sqlite_master"));
        } catch (...) {
            m_db.execute(QStringLiteral("rollback"));
            throw;
        }
    }
    ~ReadLock()
    {
        try {
            m_db.execute(QStringLiteral("rollback"));
        } catch (...) {
        }
    }

private:
    Database& m_db;
};

// A byte copy needs the whole database in its one file and no open write of our own.
bool canCopyBytes(Database& db)
{
    return !db.inTransaction()
        && db.scalar(QStringLiteral("pragma journal_mode"))
               .toString()
               .compare(QLatin1String("wal"), Qt::CaseInsensitive)
        != 0;
}

// A copy that opens with the key, reads its schema and holds every page the source held.
void checkCopy(const QString& file, const QString& key, qint64 sourceSize)
{
    auto copy = Database::open(file, key);
    copy->scalar(QStringLiteral("select count(*) from sqlite_master"));
    qint64 pages = copy->scalar(QStringLiteral("pragma page_count")).toLongLong();
    qint64 pageSize = copy->scalar(QStringLiteral("pragma page_size")).toLongLong();
    copy->close();
    if (QFileInfo(file).size() != sourceSize || pages * pageSize != sourceSize)
        throw std::runtime_error(QStringLiteral("备份文件校验失败。").toStdString());
}

void copyPages(Database& source, Database& target, const DatabaseBackup::Progress& progress)
{
    sqlite3_backup* backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (!backup)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(target.handle())));
    int rc = SQLITE_OK;
    QDeadlineTimer patience(DatabaseBackup::kBusyPatienceMs);
    while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        rc = sqlite3_backup_step(backup, 256);
        // Another program writing: wait a little, but not for ever.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (patience.hasExpired())
                break;
            sqlite3_sleep(DatabaseBackup::kBusyWaitMs);
        } else if (rc == SQLITE_OK) {
            patience.setRemainingTime(DatabaseBackup::kBusyPatienceMs);
        }
        int total = sqlite3_backup_pagecount(backup);
        int done = total - sqlite3_backup_remaining(backup);
        if (progress && !progress(total > 0 ? done * 100 / total : 100)) {
            sqlite3_backup_finish(backup);
            cancelled();
        }
    }
    int finish = sqlite3_backup_finish(backup);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw DbError(QStringLiteral("数据库正被其它程序使用，暂时无法备份，请稍后再试。"), rc);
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
    // The pages the copy names, before the copy counts as a backup.
    try {
        BackupPages::save(db, temporary, db.key());
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    moveOver(temporary, target.absoluteFilePath());
}

void DatabaseBackup::requireLocalFile(Database& db, const QString& work)
{
    if (db.isLocalFile())
        return;
    QString text = QStringLiteral("档案保存在数据库服务器上，不能在本机%1，请由系统管理员在服务器上进行。").arg(work);
    // The administrator needs the others out of the archive first: say who they are.
    try {
        const QList<ConnectedClerks::Clerk> others = ConnectedClerks::others(db);
        if (!others.isEmpty())
            text += QStringLiteral("\n目前还连接着本档案的有：%1。").arg(ConnectedClerks::describe(others));
    } catch (const DbError&) {
        // The refusal stands without the names.
    }
    throw DbError(text);
}

void DatabaseBackup::copyInto(Database& db, const QString& newFile, const Progress& progress)
{
    requireLocalFile(db, QStringLiteral("备份"));
    // An open write of our own holds changes that are not committed yet: neither the file's
    // bytes nor the engine's pages would be a consistent state to keep.
    if (db.inTransaction())
        throw DbError(QStringLiteral("数据库正在写入数据，请稍后再备份。"));
    QFile::remove(newFile);
    try {
        if (canCopyBytes(db)) {
            qint64 size = 0;
            {
                ReadLock lock(db);
                size = QFileInfo(db.path()).size();
                copyBytes(db.path(), newFile, progress);
            }
            checkCopy(newFile, db.key(), size);
            return;
        }
        // A database kept with a write-ahead log is not whole in its one file: the engine
        // copies its pages instead.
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
