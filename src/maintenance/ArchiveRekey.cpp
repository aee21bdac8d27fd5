#include "maintenance/ArchiveRekey.h"

#include "db/ArchiveFile.h"
#include "db/ArchiveServices.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "maintenance/BackupFolder.h"
#include "maintenance/DeliveredKey.h"
#include "maintenance/LeftoverSettingsFiles.h"
#include "settings/ArchiveKey.h"
#include "settings/ArchiveKeyStore.h"
#include "settings/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// A refusal becomes an exception, so cancelling runs through the same cleanup as a failed step.
void tick(const ArchiveRekey::Progress& progress, int percent)
{
    if (progress && !progress(percent))
        fail(QStringLiteral("更换密钥已取消。"));
}

DatabaseBackup::Progress part(const ArchiveRekey::Progress& progress, int from, int to)
{
    // An empty callback stays empty: wrapped in the lambda it would look set, and calling it would
    // throw.
    if (!progress)
        return {};
    // Maps the 0..100 of one step onto its share of the whole: for 2..50, a step at 50 reports 2 +
    // 50 * 48 / 100 = 26.
    return [progress, from, to](int percent) { return progress(from + percent * (to - from) / 100); };
}

} // namespace

QString ArchiveRekey::safetyCopyName(const QDateTime& now)
{
    return QStringLiteral("persondata-before-rekey-%1.mdb").arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
}

void ArchiveRekey::writeCopy(Database& source, const QString& newFile, const QString& key)
{
    source.services().writeCopyWithKey(newFile, key);
}

void ArchiveRekey::change(const ProgramFolder& folder, ArchiveKeyStore& store, const QString& newKey,
    const Progress& progress, const QDateTime& now)
{
    const QString live = folder.databaseFile();
    ArchiveKeys keys = store.read();
    const QString oldKey = keys.current;
    keys.pending = newKey;
    store.write(keys);
    // However the change ends, even cut off and finished at the next start, the printed sheet
    // names a key the file may no longer open with: a new one is asked for.
    store.setRecoverySheetDue(true);
    tick(progress, 2);

    const QString incoming = live + QStringLiteral(".rekey");
    try {
        auto db = Database::open(live, oldKey);
        DatabaseBackup::writeTo(
            *db, QDir(folder.defaultBackupFolder()).filePath(safetyCopyName(now)), part(progress, 2, 50));
        writeCopy(*db, incoming, newKey);
        tick(progress, 90);
        db.reset();
        DatabaseBackup::moveOver(incoming, live);
    } catch (...) {
        ArchiveFile::removeWithJournals(incoming);
        throw;
    }
    tick(progress, 95);

    keys.former.removeAll(oldKey);
    keys.former.prepend(oldKey);
    keys.former.removeAll(newKey);
    keys.current = newKey;
    keys.pending.clear();
    store.write(keys);
    tick(progress, 100);
}

void ArchiveRekey::abandon(const ProgramFolder& folder)
{
    ArchiveKeyStore store(folder.settingsFile());
    ArchiveKeys keys = store.read();
    if (keys.pending.isEmpty() || !opensWith(folder.databaseFile(), keys.current))
        return;
    keys.pending.clear();
    store.write(keys);
    ArchiveFile::removeWithJournals(folder.databaseFile() + QStringLiteral(".rekey"));
}

namespace {

// Once the archive is off the delivered key, so is every copy of it in its backup folders; the
// delivered key is then kept no longer, unless a copy could not be moved.
void leaveNothingOnDeliveredKey(const ProgramFolder& folder, ArchiveKeyStore& store, const QString& deliveredKey)
{
    ArchiveKeys keys = store.read();
    QStringList folders { folder.defaultBackupFolder() };
    try {
        auto db = Database::openReadOnly(folder.databaseFile(), keys.current);
        folders << BackupFolder::shown(*db, folder);
    } catch (const DbError&) {
        // The default folder holds the safety copy at least.
    }
    if (!DeliveredKeyCopies::rekey(folders, deliveredKey, keys.current).left.isEmpty())
        return;
    keys.former.removeAll(deliveredKey);
    store.write(keys);
}

} // namespace

std::unique_ptr<Database> ArchiveRekey::open(
    const ProgramFolder& folder, const Progress& progress, const QDateTime& now)
{
    LeftoverSettingsFiles::remove(folder);
    const QString live = folder.databaseFile();
    if (!QFile::exists(live))
        throw DbError(QStringLiteral("数据库文件不存在：%1").arg(live));
    ArchiveKeyStore store(folder.settingsFile());
    try {
        if (store.holdsDeliveredKey()) {
            store.setRecoverySheetDue(true);
            const QString deliveredKey = store.read().current;
            change(folder, store, ArchiveKey::generate(), progress, now);
            leaveNothingOnDeliveredKey(folder, store, deliveredKey);
        } else {
            ArchiveKeys keys = store.read();
            if (!keys.pending.isEmpty() && opensWith(live, keys.pending)) {
                // Cut off after the rename: the file is on the new key already.
                keys.former.removeAll(keys.current);
                keys.former.prepend(keys.current);
                keys.current = keys.pending;
                keys.pending.clear();
                store.write(keys);
                // The printed sheet names the key the file no longer opens with.
                store.setRecoverySheetDue(true);
            } else if (!keys.pending.isEmpty()) {
                // Cut off before the rename: the change is made again.
                change(folder, store, keys.pending, progress, now);
            }
        }
    } catch (const std::exception&) {
        // A change that fails (a full disk, say) leaves the archive on the key it had; the
        // program opens it with that key and tries again at its next start.
        if (!opensWith(live, store.read().current))
            throw;
    }
    ArchiveFile::removeWithJournals(live + QStringLiteral(".rekey"));
    return Database::open(live, store.read().current);
}

bool ArchiveRekey::opensWith(const QString& file, const QString& key)
{
    try {
        Database::openReadOnly(file, key);
        return true;
    } catch (const DbError&) {
        return false;
    }
}
