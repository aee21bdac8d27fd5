#pragma once

#include "changes/EmployeePosition.h"

#include <QDate>
#include <QString>

class Database;

// One transfer as the dialog collected it: the position shown before and the one after.
struct TransferRequest {
    EmployeePosition before;
    QString department;
    QString workType;
    QString business;
    QString technical;
    QDate date;
    QString operatorName;
    QString memo;

    // True when every new value is empty after trimming: there is nothing to transfer to.
    bool nothingEntered() const;
};

namespace Transfer {
// Appends the personchang row and writes the new values (trimmed; an emptied value is written
// empty) into the employee's current record, in one transaction. Throws DbError and leaves
// both tables as they were, also when no current employee has the number any more.
void save(Database& db, const TransferRequest& request);
} // namespace Transfer
