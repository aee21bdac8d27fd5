/*
 * Packs typed cells one after another into a single byte buffer and counts them beside it. The
 * kind byte alone tells how long the payload is: twelve bytes for a date, eight for a number or an
 * amount, a zero-terminated run for a text, none for an empty cell. No offsets are kept, so
 * SheetStream::addRow() has to walk the bytes from the front, and a layout changed here must
 * change there too.
 */
#include "sheet/SheetRow.h"

#include <QStringEncoder>

void SheetRow::reserve(qsizetype bytes)
{
    m_bytes.reserve(bytes);
}

void SheetRow::clear()
{
    // resize(0) keeps the allocation, which QByteArray::clear() would release.
    m_bytes.resize(0);
    m_cells = 0;
}

void SheetRow::addText(QStringView text)
{
    if (qsizetype end = text.indexOf(QChar(0)); end >= 0)
        text.truncate(end);
    // Encoded straight into the row, without a temporary byte string per cell.
    static thread_local QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const qsizetype start = m_bytes.size();
    // Room for the worst case: the kind byte, the most UTF-8 the text can need, the final zero.
    // The truncate() below cuts it to what was used, so "AB" ends up as 4 bytes.
    m_bytes.resize(start + 1 + utf8.requiredSpace(text.size()) + 1);
    char* p = m_bytes.data() + start;
    *p++ = char(SheetCell::Kind::Text);
    p = utf8.appendToBuffer(p, text);
    *p++ = '\0';
    m_bytes.truncate(p - m_bytes.constData());
    ++m_cells;
}

void SheetRow::addUtf8(QByteArrayView utf8)
{
    if (qsizetype end = utf8.indexOf('\0'); end >= 0)
        utf8.truncate(end);
    m_bytes.append(char(SheetCell::Kind::Text));
    m_bytes.append(utf8.data(), utf8.size());
    m_bytes.append('\0');
    ++m_cells;
}

void SheetRow::addDate(int year, int month, int day)
{
    const qint32 parts[3] = { year, month, day };
    m_bytes.append(char(SheetCell::Kind::Date));
    // Raw host-order bytes at whatever offset comes next.
    m_bytes.append(reinterpret_cast<const char*>(parts), sizeof parts);
    ++m_cells;
}

void SheetRow::addNumber(double number)
{
    m_bytes.append(char(SheetCell::Kind::Number));
    m_bytes.append(reinterpret_cast<const char*>(&number), sizeof number);
    ++m_cells;
}

void SheetRow::addMoney(qint64 units)
{
    m_bytes.append(char(SheetCell::Kind::Money));
    m_bytes.append(reinterpret_cast<const char*>(&units), sizeof units);
    ++m_cells;
}

void SheetRow::addEmpty()
{
    m_bytes.append(char(SheetCell::Kind::Empty));
    ++m_cells;
}

void SheetRow::add(const SheetCell& cell)
{
    switch (cell.kind()) {
    case SheetCell::Kind::Text:
        addText(cell.textValue());
        return;
    case SheetCell::Kind::Date: {
        const QDate day = cell.dateValue();
        addDate(day.year(), day.month(), day.day());
        return;
    }
    case SheetCell::Kind::Number:
        addNumber(cell.numberValue());
        return;
    case SheetCell::Kind::Money:
        addMoney(cell.moneyUnits());
        return;
    case SheetCell::Kind::Empty:
        addEmpty();
        return;
    }
}

int SheetRow::cellCount() const
{
    return m_cells;
}

const QByteArray& SheetRow::bytes() const
{
    return m_bytes;
}
