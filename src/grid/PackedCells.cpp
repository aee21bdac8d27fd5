/*
 * Turns the cells of a statement's row into one byte string and reads single cells back. Cells
 * follow one another without an index, so at() has to step over those before the wanted one, and a
 * later column costs more to reach. The append functions, their reading counterparts and skip
 * share one layout and must be changed together.
 */
#include "grid/PackedCells.h"

#include "db/Statement.h"

#include <cstring>

namespace {

// The first byte of a cell: its kind in the high three bits, a small number in the low five
// (a text's length when below 31, an integer's byte count), so short cells cost one byte more
// than their value.
enum Kind : quint8 { Null = 0, Integer = 1, Real = 2, Text = 3, Blob = 4 };
constexpr quint8 kSmallMask = 0x1f;
constexpr quint32 kLongLength = 31; // a length this size or more follows as a varint

// A text of 5 bytes gets 3 in the high bits and 5 in the low ones: 0x65.
char head(Kind kind, quint32 small)
{
    return char(quint8(kind << 5) | quint8(small));
}

Kind kindOf(char head)
{
    return Kind(quint8(head) >> 5);
}

// Low bits go first: 300 becomes 0xAC 0x02.
void appendVarint(QByteArray& out, quint32 value)
{
    // Seven bits per byte, the high bit saying that more follow.
    while (value >= 0x80) {
        out.append(char((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

quint32 readVarint(const char*& p, const char* end)
{
    quint32 value = 0;
    // Five bytes of seven bits cover a quint32, so a longer run is cut off there.
    for (int shift = 0; p < end && shift < 35; shift += 7) {
        auto byte = quint8(*p++);
        value |= quint32(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            break;
    }
    return value;
}

void appendInteger(QByteArray& out, qint64 value)
{
    // Zig-zag keeps small negative numbers short too.
    quint64 bits = (quint64(value) << 1) ^ quint64(value >> 63);
    quint8 count = 0;
    char bytes[8];
    while (bits) {
        bytes[count++] = char(bits & 0xff);
        bits >>= 8;
    }
    out.append(head(Integer, count));
    out.append(bytes, count);
}

qint64 readInteger(const char* p, quint8 count)
{
    quint64 bits = 0;
    for (quint8 i = 0; i < count; ++i)
        bits |= quint64(quint8(p[i])) << (8 * i);
    // Undoes the zig-zag: 5 gives 2 from the shift and -1 from the low bit, and 2 ^ -1 is -3.
    return qint64(bits >> 1) ^ -qint64(bits & 1);
}

void appendReal(QByteArray& out, double value)
{
    out.append(head(Real, 0));
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void appendBytes(QByteArray& out, Kind kind, QByteArrayView bytes)
{
    auto length = quint32(bytes.size());
    if (length < kLongLength) {
        out.append(head(kind, length));
    } else {
        // The varint holds only what exceeds 31: length 31 is followed by 0, length 40 by 9.
        out.append(head(kind, kLongLength));
        appendVarint(out, length - kLongLength);
    }
    out.append(bytes.data(), bytes.size());
}

quint32 readLength(char first, const char*& p, const char* end)
{
    quint32 small = quint8(first) & kSmallMask;
    return small < kLongLength ? small : kLongLength + readVarint(p, end);
}

// Steps over one packed cell.
void skip(const char*& p, const char* end)
{
    char first = *p++;
    switch (kindOf(first)) {
    case Integer:
        p += quint8(first) & kSmallMask;
        break;
    case Real:
        p += sizeof(double);
        break;
    case Text:
    case Blob:
        // readLength first moves p past the varint, then the length is added; C++17 evaluates the
        // right side of += before the left.
        p += readLength(first, p, end);
        break;
    default:
        break;
    }
}

} // namespace

namespace PackedCells {

QByteArrayView fromStatement(const Statement& statement, int first, int count)
{
    thread_local QByteArray buffer;
    buffer.clear();
    for (int column = first; column < first + count; ++column) {
        switch (statement.kind(column)) {
        case Statement::Kind::Null:
            // A null still takes its byte, so the cells after it keep their index.
            buffer.append(head(Null, 0));
            break;
        case Statement::Kind::Integer:
            appendInteger(buffer, statement.integer(column));
            break;
        case Statement::Kind::Real:
            appendReal(buffer, statement.real(column));
            break;
        case Statement::Kind::Text:
            appendBytes(buffer, Text, statement.bytes(column));
            break;
        case Statement::Kind::Blob:
            appendBytes(buffer, Blob, statement.bytes(column));
            break;
        }
    }
    return buffer;
}

QVariant at(QByteArrayView packed, int index)
{
    const char* p = packed.constData();
    const char* end = p + packed.size();
    for (int i = 0; i < index && p < end; ++i)
        skip(p, end);
    if (p >= end)
        return {};
    char first = *p++;
    switch (kindOf(first)) {
    case Integer:
        return readInteger(p, quint8(first) & kSmallMask);
    case Real: {
        double value;
        // Cells start at any byte, so the double is copied out rather than read through a cast
        // pointer.
        std::memcpy(&value, p, sizeof value);
        return value;
    }
    case Text: {
        quint32 length = readLength(first, p, end);
        return QString::fromUtf8(p, qsizetype(length));
    }
    case Blob: {
        quint32 length = readLength(first, p, end);
        return QByteArray(p, qsizetype(length));
    }
    default:
        return {};
    }
}

} // namespace PackedCells
