#include "maintenance/DatabaseRestore.h"

#include "app/AppContext.h"
#include "db/Database.h"
#include "db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>

namespace {

const QStringList kCoreTables = { QStringLiteral("baseinfo"), QStringLiteral("baseset"), QStringLiteral("operator") };

bool sameFile(const QString& a, const QString& b)
{
    std::error_code error;
    bool same = std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
        std::filesystem::path(QFile::encodeName(b).toStdString()), error);
    return !error && same;
}

// Two progress ranges for the two copies a restore makes.
DatabaseBackup::Progress part(const DatabaseBackup::Progress& progress, int from, int to)
{
    if (!progress)
        return {};
    return [progress, from, to](int percent) { return progress(from + percent * (to - from) / 100); };
}

void removeJournals(const QString& databaseFile)
{
    for (const char* suffix : { "-journal", "-wal", "-shm" })
        QFile::remove(databaseFile + QLatin1String(suffix));
}

// The new file would not open after all: the replaced data goes back in its place.
void putBack(AppContext& context, const QString& kept, const QString& live, const QString& key)
{
    QString returning = live + QStringLiteral(".restore");
    {
        auto source = Database::open(kept, key);
        DatabaseBackup::copyInto(*source, returning);
    }
    removeJournals(live);
    DatabaseBackup::moveOver(returning, live);
    context.replaceDatabase(Database::open(live, key));
}

// The first column of the first row, or nothing when the statement fails or gives no row.
std::optional<QString> firstText(sqlite3* handle, const char* sql, const QByteArray& bound = {})
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    if (!bound.isNull())
        sqlite3_bind_text(statement, 1, bound.constData(), bound.size(), SQLITE_TRANSIENT);
    std::optional<QString> text;
    if (sqlite3_step(statement) == SQLITE_ROW)
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return text;
}

// A candidate is looked at through a read-only connection of its own, so looking never
// changes it (a read-write open would, for one, play a journal left beside it into it):
// it must open with the key, pass the engine's quick check and hold the archive's core tables.
bool isSoundArchive(const QString& file, const QString& key)
{
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(handle, sqlite3_close_v2);
    QByteArray keyBytes = key.toUtf8();
    if (rc != SQLITE_OK || sqlite3_key(handle, keyBytes.constData(), keyBytes.size()) != SQLITE_OK)
        return false;
    if (firstText(handle, "pragma quick_check") != QStringLiteral("ok"))
        return false;
    for (const QString& table : kCoreTables) {
        if (firstText(handle, "select count(*) from sqlite_master where type='table' and name=?", table.toUtf8())
            != QStringLiteral("1"))
            return false;
    }
    return true;
}

} // namespace

bool DatabaseRestore::hasRestorableName(const QString& file)
{
    return file.toUpper().contains(QLatin1Char('P'));
}

bool DatabaseRestore::isSoundBackup(const QString& file, const QString& key, const QString& liveFile)
{
    if (!QFileInfo(file).isFile() || sameFile(file, liveFile))
        return false;
    return isSoundArchive(file, key);
}

QString DatabaseRestore::keptCopyName(const QDateTime& now)
{
    return QStringLiteral("persondata-before-restore-%1.mdb").arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
}

QString DatabaseRestore::replaceLive(
    AppContext& context, const QString& file, const DatabaseBackup::Progress& progress, const QDateTime& now)
{
    const QString live = context.folder().databaseFile();
    const QString key = context.settings().databaseKey;
    if (context.db().inTransaction())
        throw DbError(QStringLiteral("数据库正在写入数据，请稍后再恢复。"));
    if (!isSoundBackup(file, key, live))
        throw std::runtime_error(QStringLiteral("准备恢复的备份数据文件可能不合法，不能恢复！").toStdString());

    QString kept = QDir(context.folder().defaultBackupFolder()).filePath(keptCopyName(now));
    DatabaseBackup::writeTo(context.db(), kept, part(progress, 0, 45));

    // The new data is written beside the live file through the engine, so a backup still
    // carrying its own journal or log arrives whole; the live file is not touched yet.
    QString incoming = live + QStringLiteral(".restore");
    {
        auto source = Database::open(file, key);
        DatabaseBackup::copyInto(*source, incoming, part(progress, 45, 95));
    }
    // What is installed is this copy, not the file looked at before: it is checked as
    // thoroughly, just before it takes the live file's place.
    if (!isSoundArchive(incoming, key)) {
        QFile::remove(incoming);
        throw std::runtime_error(QStringLiteral("准备恢复的备份数据文件可能不合法，不能恢复！").toStdString());
    }

    context.replaceDatabase(nullptr);
    try {
        // Journals left beside the old file would be played into the new one at open.
        removeJournals(live);
        DatabaseBackup::moveOver(incoming, live);
    } catch (...) {
        QFile::remove(incoming);
        context.replaceDatabase(Database::open(live, key));
        throw;
    }
    try {
        context.replaceDatabase(Database::open(live, key));
    } catch (...) {
        putBack(context, kept, live, key);
        throw;
    }
    if (progress)
        progress(100);
    return kept;
}
