/*
 * Returns a function that looks up the connection at every call instead of holding one.
 */
#include "app/LiveDatabase.h"

#include "app/AppContext.h"
#include "db/DbError.h"

DatabaseSource liveDatabase()
{
    return []() -> Database& {
        if (!AppContext::exists())
            throw DbError(QStringLiteral("数据库连接已关闭"));
        return AppContext::instance().db();
    };
}
