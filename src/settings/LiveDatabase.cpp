/*
 * The lookup sits inside the lambda, so a stored source follows whichever connection AppContext
 * holds when called.
 */
#include "settings/LiveDatabase.h"

#include "db/DbError.h"
#include "settings/AppContext.h"

DatabaseSource liveDatabase()
{
    return []() -> Database& {
        if (!AppContext::exists())
            throw DbError(QStringLiteral("数据库连接已关闭"));
        return AppContext::instance().db();
    };
}
