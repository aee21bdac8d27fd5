#include "maintenance/DatabaseRestore.h"

#include "base/RightCatalogue.h"
#include "db/ArchiveFile.h"
#include "db/ArchiveServices.h"
#include "db/ArchiveStructure.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Dialect.h"
#include "history/ChangeCaptions.h"
#include "history/ChangeCheckpoint.h"
#include "history/ChangeHistory.h"
#include "maintenance/ArchiveRekey.h"
#include "maintenance/BackupPages.h"
#include "settings/AppContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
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
    for (const QString& journal : ArchiveFile::journalsOf(databaseFile))
        QFile::remove(journal);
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

// A candidate is looked at through a read-only connection of its own, so looking never
// changes it: it must open with the key, pass the engine's check and hold the archive's core
// tables.
bool isSoundArchive(const QString& file, const QString& key)
{
    try {
        auto candidate = Database::openReadOnly(file, key);
        if (!candidate->services().verify())
            return false;
        for (const QString& table : kCoreTables) {
            if (!candidate->dialect().hasTable(*candidate, table))
                return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A backup brings data, never code: a trigger or view the program does not make (planted to
// rewrite a password or cut the history at the next write) refuses the whole file, named, so
// that the clerk can tell the office's IT person. Looked at read-only.
void requireOwnStructure(const QString& file, const QString& key)
{
    QStringList foreign;
    {
        auto candidate = Database::openReadOnly(file, key);
        foreign = ArchiveStructure::foreignObjects(*candidate, RightCatalogue::columns());
    }
    if (!foreign.isEmpty())
        throw std::runtime_error(QStringLiteral("备份数据文件中有本程序不会建立的结构：%1。"
                                                "这个文件可能被人改动过，不能恢复！")
                                     .arg(foreign.join(QStringLiteral("、")))
                                     .toStdString());
}

// The restored file's chain goes on; its new entry names the end of the chain it replaced,
// whose entries stay in the kept copy.
void noteRestoreInHistory(Database& db, const QString& from, const QString& kept, const QString& replacedChainEnd)
{
    if (!ChangeCapture::of(db))
        return;
    ChangeHistory::startSegment(db, ChangeKind::Restore, ChangeHistory::lastHash(db),
        { { QStringLiteral("previous_hash"), {}, { ChangeField::Kind::Text, replacedChainEnd } },
            { QStringLiteral("restored_from"), {}, { ChangeField::Kind::Text, QFileInfo(from).fileName() } },
            { QStringLiteral("safety_copy"), {}, { ChangeField::Kind::Text, QFileInfo(kept).fileName() } } });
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

bool DatabaseRestore::mayBeEncrypted(const QString& file)
{
    return ArchiveFile::mayBeEncrypted(file);
}

QString DatabaseRestore::keyBeside(const QString& file)
{
    const QFileInfo backup(file);
    QFile keyFile(backup.dir().filePath(backup.completeBaseName() + QStringLiteral(".key")));
    if (backup.completeBaseName().isEmpty() || !keyFile.open(QIODevice::ReadOnly))
        return {};
    // A key is one short line; anything else in the file is not read.
    return QString::fromUtf8(keyFile.readLine(1024)).trimmed();
}

QString DatabaseRestore::keyOf(const QString& file, const QStringList& keys, const QString& liveFile)
{
    for (const QString& key : keys) {
        if (isSoundBackup(file, key, liveFile))
            return key;
    }
    return {};
}

QString DatabaseRestore::keptCopyName(const QDateTime& now)
{
    return QStringLiteral("persondata-before-restore-%1.mdb").arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
}

QString DatabaseRestore::replaceLive(AppContext& context, const QString& file, const DatabaseBackup::Progress& progress,
    const QDateTime& now, const QString& fileKey)
{
    context.db().services().requireFileCommand(FileCommand::Restore);
    const QString live = context.folder().databaseFile();
    const QString key = context.db().key();
    const QString sourceKey = fileKey.isEmpty() ? key : fileKey;
    if (context.db().inTransaction())
        throw DbError(QStringLiteral("数据库正在写入数据，请稍后再恢复。"));
    if (!isSoundBackup(file, sourceKey, live))
        throw std::runtime_error(QStringLiteral("准备恢复的备份数据文件可能不合法，不能恢复！").toStdString());
    requireOwnStructure(file, sourceKey);

    const QString replacedChainEnd
        = ChangeCapture::of(context.db()) ? ChangeHistory::lastHash(context.db()) : QString();
    QString kept = QDir(context.folder().defaultBackupFolder()).filePath(keptCopyName(now));
    ChangeCheckpoints::beforeCopy(context.db()); // the kept copy carries the history's checkpoint
    DatabaseBackup::writeTo(context.db(), kept, part(progress, 0, 45));

    // The new data is written beside the live file through the engine, so a backup still
    // carrying its own journal or log arrives whole; the live file is not touched yet, nor is
    // the backup, which is only read. A file on another key arrives encrypted with the
    // archive's own, re-encrypted from a copy of it (re-encrypting writes through the
    // connection it reads from).
    QString incoming = live + QStringLiteral(".restore");
    try {
        auto source = Database::openReadOnly(file, sourceKey);
        if (sourceKey == key) {
            DatabaseBackup::copyInto(*source, incoming, part(progress, 45, 95));
        } else {
            const QString copied = incoming + QStringLiteral("-copied");
            DatabaseBackup::copyInto(*source, copied, part(progress, 45, 75));
            source.reset();
            {
                auto copy = Database::open(copied, sourceKey);
                ArchiveRekey::writeCopy(*copy, incoming, key);
            }
            QFile::remove(copied);
        }
    } catch (...) {
        QFile::remove(incoming + QStringLiteral("-copied"));
        throw;
    }
    // What is installed is this copy, not the file looked at before: it is checked as
    // thoroughly, just before it takes the live file's place.
    try {
        if (!isSoundArchive(incoming, key))
            throw std::runtime_error(QStringLiteral("准备恢复的备份数据文件可能不合法，不能恢复！").toStdString());
        requireOwnStructure(incoming, key);
    } catch (...) {
        QFile::remove(incoming);
        throw;
    }
    try {
        BackupPages::bringBack(context.db(), incoming, key, file);
    } catch (...) {
        QFile::remove(incoming);
        throw;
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
    noteRestoreInHistory(context.db(), file, kept, replacedChainEnd);
    if (progress)
        progress(100);
    return kept;
}
