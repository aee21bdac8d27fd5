/*
 * Builds the DbError text for a wanted or a refused server password and keeps which of the two it
 * was for the caller.
 */
#include "db/ServerPasswordNeeded.h"

ServerPasswordNeeded::ServerPasswordNeeded(const QString& reason, bool typedPasswordRefused)
    : DbError(typedPasswordRefused ? QStringLiteral("数据库服务器的口令不对：%1").arg(reason)
                                   : QStringLiteral("数据库服务器要求输入口令：%1").arg(reason))
    , m_refused(typedPasswordRefused)
{
}

bool ServerPasswordNeeded::typedPasswordRefused() const
{
    return m_refused;
}
