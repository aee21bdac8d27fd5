/*
 * Finds backups that still open with the old key and replaces each with a copy encrypted under the
 * new one. rekey scans the folders and hands each match to rekeyFile; a failure there puts that
 * file on the left list and the scan goes on. Those failures also gather in one list shared by the
 * whole process until takeLeftOver empties it, and leftOverText words them for display.
 */
#include "maintenance/DeliveredKey.h"

#include "db/Database.h"
#include "maintenance/ArchiveRekey.h"
#include "maintenance/DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QStringList& leftOver()
{
    static QStringList files;
    return files;
}

void rekeyFile(const QString& file, const QString& oldKey, const QString& newKey)
{
    // P20270105.mdb gives P20270105.mdb.rekey: the same folder, as the rename needs, but a name
    // the *.mdb filter does not pick up.
    const QString incoming = file + QStringLiteral(".rekey");
    {
        // This scope closes the connection before the file under it is replaced.
        std::unique_ptr<Database> copy = Database::open(file, oldKey);
        ArchiveRekey::writeCopy(*copy, incoming, newKey);
    }
    DatabaseBackup::moveOver(incoming, file);
}

} // namespace

QString DeliveredKey::value()
{
    return QStringLiteral("pzqk_462");
}

bool DeliveredKey::is(const QString& key)
{
    return key == value();
}

DeliveredKeyCopies::Outcome DeliveredKeyCopies::rekey(
    const QStringList& folders, const QString& oldKey, const QString& newKey)
{
    Outcome outcome;
    QStringList seen;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QFileInfo& info : dir.entryInfoList({ QStringLiteral("*.mdb") }, QDir::Files)) {
            // The canonical path makes a file reached through two folders or a link count once.
            const QString file = info.canonicalFilePath();
            if (seen.contains(file) || !ArchiveRekey::opensWith(file, oldKey))
                continue;
            seen << file;
            try {
                rekeyFile(file, oldKey, newKey);
                outcome.rekeyed << file;
            } catch (const std::exception&) {
                outcome.left << file;
            }
        }
    }
    leftOver() += outcome.left;
    return outcome;
}

QStringList DeliveredKeyCopies::takeLeftOver()
{
    QStringList files = leftOver();
    leftOver().clear();
    return files;
}

QString DeliveredKeyCopies::leftOverText(const QStringList& files)
{
    return QStringLiteral("档案已改用自己的密钥，但下列备份文件无法重新加密，仍然使用旧版程序随附的公开密钥，"
                          "任何人都能用它打开，读到其中的人员资料：\n%1\n请系统管理员确认不再需要后删除这些文件。")
        .arg(files.join(QLatin1Char('\n')));
}
