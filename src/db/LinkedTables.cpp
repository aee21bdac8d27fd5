/*
 * Builds one constant list of table names on the first call and hands out a reference to that same
 * list afterwards, so callers share it.
 */
#include "db/LinkedTables.h"

const QStringList& employeeLinkedTables()
{
    static const QStringList tables {
        QStringLiteral("dacl"),
        QStringLiteral("dfgl"),
        QStringLiteral("fzda"),
        QStringLiteral("gangwei"),
        QStringLiteral("gongshang"),
        QStringLiteral("gongzi"),
        QStringLiteral("ldht"),
        QStringLiteral("peixun"),
        QStringLiteral("personchang"),
        QStringLiteral("qingjia"),
        QStringLiteral("zhengjian"),
    };
    return tables;
}
