#pragma once

#include <QDialog>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The grid's find dialog: looks for a text in one column or all, from the row after the
// current one, and selects the row found.
class GridFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit GridFindDialog(DataGrid* grid);

    static void openFor(DataGrid* grid);
    // Finds the next row from `start` whose cell (in `column`, or any visible column when
    // -1) contains or equals the text; -1 when none. Reads further pages as needed.
    static int findRow(DataGrid* grid, const QString& text, int column, bool wholeCell, int start);

private:
    void findNext();

    DataGrid* m_grid;
    QLineEdit* m_text;
    QComboBox* m_column;
    QCheckBox* m_wholeCell;
};
