#pragma once

#include "grid/GridColumn.h"

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

class Database;

// One reinstatement as the dialog collected it.
struct ReinstatementRequest {
    qint64 resignationId = 0; // the chosen lzda row
    QString name; // the resigned employee's name as listed
    QString newBid; // the number the employee returns with (see Reinstatement::freeNumber)
    QString department;
    QString workType;
    QString technical; // 职称
    QString business; // 职务
    QDate date;
    QString reason;
    QString operatorName;
    // Rows (table, id) under the old number that go along to the new one (RowsUnderNumber).
    QList<std::pair<QString, qint64>> movedRows;
};

namespace Reinstatement {
// The columns of the open-resignation list (fields qualified by table).
std::vector<GridColumn> listColumns();
// Every open resignation (lzda row) of a resigned employee who still exists, by lzda id.
GridSource openResignations();
// Those whose number or name equals the text exactly.
GridSource findOpenResignations(const QString& text);

// The number the employee returns with: the old one while no current employee has it, else
// the old one with "A" appended as often as needed to make it free among current staff.
QString freeNumber(Database& db, const QString& bid);

// In one transaction: the resigned record becomes current again with the new number and
// position, the rows chosen to go along follow it to the new number, the fzda row keeps the
// resignation with the reinstatement, and the lzda row is deleted. Throws DbError and changes
// nothing when the lzda row is gone, the new number is taken by a current employee, or not
// exactly one resigned record has the number and name.
void save(Database& db, const ReinstatementRequest& request);
} // namespace Reinstatement
