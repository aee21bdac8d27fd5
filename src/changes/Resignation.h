#pragma once

#include "changes/EmployeePosition.h"

#include <QDate>
#include <QString>

class Database;

// One resignation as the dialog collected it.
struct ResignationRequest {
    EmployeePosition employee; // as shown: number, name and the position at leaving
    QString reason;
    QDate date;
    QString operatorName;
    // Close the employee's open leave (销假) on the resignation date, with the resignation.
    bool closeOpenLeave = false;
};

namespace Resignation {
// How many leaves of the employee with this number are still open (未销假).
int openLeaveCount(Database& db, const QString& bid);
// Appends the lzda row and marks the employee's current record as resigned (sflz=1), in one
// transaction. Exactly one current record with the number and name must change; otherwise,
// and on any database error, nothing is written and DbError is thrown.
void save(Database& db, const ResignationRequest& request);
} // namespace Resignation
