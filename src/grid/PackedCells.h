#pragma once

#include <QByteArray>
#include <QVariant>

class Statement;

// The cells of one list row packed into one byte string: per cell one byte for its kind and
// size, then its value (integers in as few bytes as they need, reals in 8, texts as UTF-8,
// longer lengths following the first byte). A list of a hundred thousand rows then holds about
// the bytes the database stores, not one object per cell; a cell is unpacked only when it is
// shown, sorted or exported.
namespace PackedCells {

// Packs the columns first … first+count-1 of the statement's current row, into a buffer of the
// thread's that the next call reuses (the list keeps a copy: CellBlocks).
QByteArrayView fromStatement(const Statement& statement, int first, int count);
// The cell at index; a null QVariant for a null cell or an index past the end.
QVariant at(QByteArrayView packed, int index);

} // namespace PackedCells
