/*
 * Reads the position of a current employee from baseinfo by number.
 */
#include "changes/EmployeePosition.h"

#include "db/Database.h"

std::optional<EmployeePosition> EmployeePosition::readCurrent(Database& db, const QString& bid)
{
    Statement row = db.prepare(QStringLiteral(
        "select BID, Name, Department, WorkType, Business, Technical from baseinfo where BID=? and sflz=0"));
    row.bind(1, bid);
    if (!row.next())
        return std::nullopt;
    // Filled by place: the select's column order must stay that of the struct's fields. Only the
    // first match is read.
    return EmployeePosition { row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(5) };
}
