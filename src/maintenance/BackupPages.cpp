#include "maintenance/BackupPages.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/PageFolder.h"
#include "db/PageStore.h"
#include "db/PersonnelFileTables.h"

#include <QFileInfo>

namespace {

QStringList pagesNamedBy(const QString& file, const QString& key)
{
    auto copy = Database::openReadOnly(file, key);
    if (!PersonnelFileTables::present(*copy))
        return {};
    return PageStore::namedObjects(*copy);
}

} // namespace

QString BackupPages::folderFor(const QString& backupFile)
{
    return QFileInfo(backupFile).absolutePath() + QStringLiteral("/pages");
}

qint64 BackupPages::save(Database& live, const QString& copyFile, const QString& key)
{
    const QStringList names = pagesNamedBy(copyFile, key);
    if (names.isEmpty())
        return 0;
    PageFolder backup(folderFor(copyFile));
    return PageStore::copyMissing(*PageStore::objectsFor(live), backup, names);
}

void BackupPages::bringBack(Database& live, const QString& backupCopy, const QString& key, const QString& backupFile)
{
    const QStringList names = pagesNamedBy(backupCopy, key);
    if (names.isEmpty())
        return;
    PageFolder backup(folderFor(backupFile));
    const auto store = PageStore::objectsFor(live);
    QStringList missing;
    for (const QString& name : names) {
        if (PageFolder::isObjectName(name) && !store->contains(name) && !backup.contains(name))
            missing << name;
    }
    if (!missing.isEmpty())
        throw DbError(QStringLiteral("备份文件所在的文件夹中缺少 %1 页档案材料的页面（pages 文件夹不全），不能恢复。"
                                     "请把备份文件连同它旁边的 pages 文件夹一起复制过来再恢复。")
                          .arg(missing.size()));
    PageStore::copyMissing(backup, *store, names);
}
