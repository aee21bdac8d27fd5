/*
 * Answers whether an operator holds a right with one query per call, so a changed right counts
 * from the next call.
 */
#include "access/Rights.h"

#include "base/RightCatalogue.h"
#include "db/Database.h"
#include "settings/AppContext.h"

bool operatorHasRight(Database& db, const QString& operatorName, const QString& column)
{
    // Must precede the query: a column name cannot be bound as a parameter and goes into the SQL
    // text itself.
    if (!RightCatalogue::isRight(column))
        return false;
    QVariant value
        = db.scalar(QStringLiteral("select %1 from operator where username=?").arg(column), { operatorName });
    return value.isValid() && value.toLongLong() == 1;
}

bool hasRight(const QString& column)
{
    return operatorHasRight(app().db(), app().session().CurrentOperator, column);
}
