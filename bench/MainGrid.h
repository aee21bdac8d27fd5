#pragma once

#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"

#include <QString>

class Database;
struct StaffFilter;

// The main window's grid: its saved layout, the model and the view, offscreen at the size a
// maximised window gives it.
class MainGrid {
public:
    explicit MainGrid(Database& db);

    // What the window does for a tree click: list the staff, count them, paint the screen.
    void show(const StaffFilter& filter);
    void showEverything();

    // The same columns of the same staff as one plain query, for the command line.
    QString sql(const QString& condition) const;
    int shownColumnCount() const;
    QString rawSizeSql() const;

private:
    GridModel m_model;
    DataGrid m_grid;
};
