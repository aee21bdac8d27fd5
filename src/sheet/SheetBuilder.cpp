/*
 * Grows a ragged grid on demand: a cell placed beyond the current end fills the gap with invalid
 * values, and finish() hands the grid over and leaves the builder empty for another sheet.
 */
#include "sheet/SheetBuilder.h"

#include "sheet/SheetReadError.h"

void SheetBuilder::put(int row, int column, const QVariant& value)
{
    if (!value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return;
    if (row < 0 || row >= SheetLimits::maxRows)
        throw SheetReadError::tooManyRows(SheetLimits::maxRows);
    if (column < 0 || column >= SheetLimits::maxColumns)
        throw SheetReadError::tooManyColumns(SheetLimits::maxColumns);
    if (m_rows.size() <= row)
        m_rows.resize(row + 1);
    QList<QVariant>& cells = m_rows[row];
    if (cells.size() <= column) {
        // Only growth is charged: a row of 3 cells given column 9 adds 7, while overwriting adds
        // nothing.
        m_cells += column + 1 - cells.size();
        if (m_cells > SheetLimits::maxCells)
            throw SheetReadError::tooManyCells();
        cells.resize(column + 1);
    }
    cells[column] = value;
}

SheetContent SheetBuilder::finish(const QString& name)
{
    SheetContent content;
    content.name = name;
    content.rows = std::move(m_rows);
    m_rows.clear();
    m_cells = 0;
    return content;
}
