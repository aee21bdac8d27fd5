#pragma once

#include "sheet/SheetReader.h"

// Collects cells as a reader finds them and enforces the row, column and cell limits at the
// moment a cell is placed, before any memory is spent on it.
class SheetBuilder {
public:
    // Row and column from 0. Empty values and empty texts are not stored.
    void put(int row, int column, const QVariant& value);
    SheetContent finish(const QString& name);

private:
    QList<QList<QVariant>> m_rows;
    qint64 m_cells = 0;
};
