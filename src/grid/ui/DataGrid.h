#pragma once

#include "grid/GridColumn.h"

#include <QWidget>
#include <vector>

class GridFooter;
class GridModel;
class QTableView;

// The list grid of every list window: read-only, whole rows, Ctrl/Shift multi-selection,
// sorting by title clicks (each further title adds a level), a footer row, a find dialog
// (Ctrl+F), and movable, resizable columns whose layout can be read back for saving.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    struct ColumnState {
        QString field;
        int width = 0;
        int position = 0; // visual position, hidden columns counted
        bool visible = true;
    };

    DataGrid(GridModel* model, QWidget* parent = nullptr);

    GridModel* model() const;
    QTableView* view() const;

    // Applies the model's columns (widths, hidden columns) to the view.
    void applyColumns();
    std::vector<ColumnState> columnStates() const;

    int currentRow() const;
    // Selected rows in ascending order; empty when nothing is selected beyond the current row.
    QList<int> selectedRows() const;
    // The same rows in the order the user selected them (printing keeps that order).
    QList<int> selectedRowsInSelectionOrder() const;
    void selectRow(int row);

    void openFind();
    void updateFooter();

signals:
    void rowActivated(int row); // double-click on a data row

private:
    GridModel* m_model;
    QTableView* m_view;
    GridFooter* m_footer;
};
