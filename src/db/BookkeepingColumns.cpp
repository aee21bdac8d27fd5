/*
 * Tells bookkeeping columns apart: version columns in whatever table, laststart in baseset alone,
 * in any case.
 */
#include "db/BookkeepingColumns.h"

#include "db/RowVersions.h"

bool isBookkeepingColumn(const QString& table, const QString& column)
{
    if (RowVersions::isVersionColumn(column))
        return true;
    return table == QLatin1String("baseset") && column.compare(QLatin1String("laststart"), Qt::CaseInsensitive) == 0;
}
