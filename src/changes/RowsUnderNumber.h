#pragma once

#include <QList>
#include <QString>
#include <utility>
#include <vector>

class Database;

// One sub-record or log row filed under an employee number.
struct RowUnderNumber {
    QString table; // from the fixed list of tables that refer to an employee by number
    qint64 id = 0;
    QString kind; // what the row is, as the clerk knows it: "劳动合同"
    QString date; // its date as stored; empty when the row has none
    QString summary;
    bool beforeResignation = false; // dated on or before the resignation
};

// The rows a reinstated employee may take along when he returns under another number: an
// archive written before numbers were kept for good may file his rows and those of the
// person who got his number meanwhile under the same number.
namespace RowsUnderNumber {

// The rows under the number of the resignation (lzda row), table by table in row order,
// those dated on or before its resignation date marked. Throws DbError.
std::vector<RowUnderNumber> ofResignation(Database& db, qint64 resignationId);

// Files the rows (table, id) under `to` where they are still under `from`; inside the
// caller's transaction. Throws DbError for a table outside the fixed list.
void move(Database& db, const QList<std::pair<QString, qint64>>& rows, const QString& from, const QString& to);

} // namespace RowsUnderNumber
