#pragma once

#include "grid/GridColumn.h"

#include <QString>
#include <QStringList>
#include <vector>

class Database;

// The main grid's layout in `fieldshow`, keyed by field_name (captions may repeat after renaming).
class GridLayout {
public:
    struct Column {
        QString field; // catalogue spelling of the baseinfo column
        QString caption;
        int width = 0;
        int position = 0;
        bool visible = true;
    };
    struct Entry {
        QString field;
        QString caption;
    };

    // The columns in position order; rows naming no column of the catalogue are skipped, so
    // nothing read from the table reaches SQL text. Throws DbError.
    static std::vector<Column> load(Database& db);
    static std::vector<GridColumn> gridColumns(const std::vector<Column>& layout);

    // Widths of shown columns and positions of all columns, one transaction; throws DbError.
    static void save(Database& db, const std::vector<Column>& columns);

    // The column-settings lists: shown in grid order, hidden in their fixed order.
    static std::vector<Entry> shownEntries(Database& db);
    static std::vector<Entry> hiddenEntries(Database& db);
    // Any of number, name and sex among the fields: they must stay shown.
    static bool containsAlwaysShown(const QStringList& fields);
    // Writes is_show for both lists in one transaction; throws std::invalid_argument when an
    // always-shown field is among the hidden, DbError on a database error.
    static void setShown(Database& db, const QStringList& shownFields, const QStringList& hiddenFields);
};
