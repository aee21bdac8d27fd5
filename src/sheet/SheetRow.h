#pragma once

#include "sheet/SheetCell.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

// One row of a sheet packed the way SheetWriter keeps it: each cell is its kind in one byte,
// then its value (texts as UTF-8 ending in a zero byte). A long list is then one block per row,
// not an object per cell, and a text read as UTF-8 reaches the sheet without being converted.
class SheetRow {
public:
    void reserve(qsizetype bytes);
    // Empties the row for the next, keeping its memory.
    void clear();

    // A sheet cell holds a C string: a text ends at its first zero character.
    void addText(QStringView text);
    // utf8 must be valid UTF-8 (QByteArrayView::isValidUtf8).
    void addUtf8(QByteArrayView utf8);
    void addDate(int year, int month, int day);
    void addNumber(double number);
    void addMoney(qint64 units);
    void addEmpty();
    void add(const SheetCell& cell);

    int cellCount() const;
    const QByteArray& bytes() const;

private:
    QByteArray m_bytes;
    int m_cells = 0;
};
