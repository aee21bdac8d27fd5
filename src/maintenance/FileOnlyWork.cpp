/*
 * Turns the services' answer on whether file commands apply into either nothing or a message
 * naming the host, the database and the refused work.
 */
#include "maintenance/FileOnlyWork.h"

#include "db/ArchiveServices.h"
#include "db/Database.h"

namespace FileOnlyWork {

std::optional<QString> unavailable(const Database& db, const QString& work)
{
    if (db.services().fileCommandsApply())
        return std::nullopt;
    return QStringLiteral("这台电脑打开的是数据库服务器上的档案（%1/%2），不能在本机%3：请由系统管理员在服务器上进行"
                          "（见使用说明的“系统管理员手册”）。")
        .arg(db.server().host, db.server().database, work);
}

} // namespace FileOnlyWork
