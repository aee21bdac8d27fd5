#include "grid/PackedCells.h"

#include "db/Statement.h"

#include <cstring>

namespace {

enum Tag : char { Null = 0, Integer = 1, Real = 2, Text = 3, Blob = 4 };

void appendLength(QByteArray& out, quint32 length)
{
    // Seven bits per byte, the high bit saying that more follow: short texts cost one byte.
    while (length >= 0x80) {
        out.append(char((length & 0x7f) | 0x80));
        length >>= 7;
    }
    out.append(char(length));
}

quint32 readLength(const char*& p, const char* end)
{
    quint32 length = 0;
    for (int shift = 0; p < end && shift < 35; shift += 7) {
        auto byte = quint8(*p++);
        length |= quint32(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            break;
    }
    return length;
}

template <typename T> void appendFixed(QByteArray& out, Tag tag, T value)
{
    out.append(char(tag));
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void appendBytes(QByteArray& out, Tag tag, QByteArrayView bytes)
{
    out.append(char(tag));
    appendLength(out, quint32(bytes.size()));
    out.append(bytes.data(), bytes.size());
}

template <typename T> T readFixed(const char* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Steps over one packed cell.
void skip(const char*& p, const char* end)
{
    switch (*p++) {
    case Integer:
    case Real:
        p += 8;
        break;
    case Text:
    case Blob: {
        quint32 length = readLength(p, end);
        p += length;
        break;
    }
    default:
        break;
    }
}

} // namespace

namespace PackedCells {

QByteArray fromStatement(const Statement& statement, int first, int count)
{
    // Built in a reused buffer and copied once, so each row holds no spare capacity.
    thread_local QByteArray buffer;
    buffer.clear();
    for (int column = first; column < first + count; ++column) {
        switch (statement.kind(column)) {
        case Statement::Kind::Null:
            buffer.append(char(Null));
            break;
        case Statement::Kind::Integer:
            appendFixed(buffer, Integer, statement.integer(column));
            break;
        case Statement::Kind::Real:
            appendFixed(buffer, Real, statement.real(column));
            break;
        case Statement::Kind::Text:
            appendBytes(buffer, Text, statement.bytes(column));
            break;
        case Statement::Kind::Blob:
            appendBytes(buffer, Blob, statement.bytes(column));
            break;
        }
    }
    return QByteArray(buffer.constData(), buffer.size());
}

QByteArray fromValues(const QList<QVariant>& values)
{
    QByteArray out;
    for (const QVariant& value : values) {
        if (value.isNull()) {
            out.append(char(Null));
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            appendFixed(out, Integer, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            appendFixed(out, Real, value.toDouble());
            break;
        case QMetaType::QByteArray:
            appendBytes(out, Blob, value.toByteArray());
            break;
        default:
            appendBytes(out, Text, value.toString().toUtf8());
            break;
        }
    }
    return out;
}

QVariant at(const QByteArray& packed, int index)
{
    const char* p = packed.constData();
    const char* end = p + packed.size();
    for (int i = 0; i < index && p < end; ++i)
        skip(p, end);
    if (p >= end)
        return {};
    switch (*p++) {
    case Integer:
        return readFixed<qint64>(p);
    case Real:
        return readFixed<double>(p);
    case Text: {
        quint32 length = readLength(p, end);
        return QString::fromUtf8(p, qsizetype(length));
    }
    case Blob: {
        quint32 length = readLength(p, end);
        return QByteArray(p, qsizetype(length));
    }
    default:
        return {};
    }
}

} // namespace PackedCells
