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
};

namespace Resignation {
// Appends the lzda row and marks the employee's current record as resigned (sflz=1), in one
// transaction. Exactly one current record with the number and name must change; otherwise,
// and on any database error, nothing is written and DbError is thrown.
void save(Database& db, const ResignationRequest& request);
} // namespace Resignation
