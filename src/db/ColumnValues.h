#pragma once

#include <QString>

class Database;

// Writes that give every row of a table holding one value in a text column another value: an
// employee's linked rows when he is renumbered, the records that hold a renamed list value. Each
// row is written once, its version counted in the statement. On the file the history's entries
// for all the rows are written in one pass before the update, the same entries its triggers
// would write one row at a time (a server's own triggers record there, as for every write).
class ColumnValues {
public:
    // Sets the column to `to` in every row where it holds `from`, in one transaction; returns the
    // rows changed. The table and column come from the code's fixed lists. Throws DbError.
    static int replace(
        Database& db, const QString& table, const QString& column, const QString& from, const QString& to);
};
