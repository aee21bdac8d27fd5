/*
 * Words the messages for records that are missing, found more than once or already taken.
 */
#include "changes/ChangeErrors.h"

namespace ChangeErrors {

QString currentRecord(const QString& bid, int changed)
{
    // Zero means the record is gone; any other count is reported as a duplicate, so call this only
    // when changed is not 1.
    if (changed == 0)
        return QStringLiteral("编号为〖%1〗的在职员工不存在，可能已被其它客户端修改或删除！").arg(bid);
    return QStringLiteral("编号为〖%1〗的在职员工不止一人，请先修改重复的编号！").arg(bid);
}

QString resignedRecord(const QString& bid, int changed)
{
    if (changed == 0)
        return QStringLiteral("编号为〖%1〗的离职员工不存在，可能已被其它客户端修改或删除！").arg(bid);
    return QStringLiteral("编号和姓名相同的离职员工〖%1〗不止一人，无法确定要复职的人员！").arg(bid);
}

QString resignationGone()
{
    return QStringLiteral("所选的离职记录不存在，可能已被其它客户端删除！");
}

QString numberTaken(const QString& bid)
{
    return QStringLiteral("编号〖%1〗已被在职员工使用，请重新复职！").arg(bid);
}

} // namespace ChangeErrors
