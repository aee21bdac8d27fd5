/*
 * Packs a list of changed columns into one text and takes it apart again. A record is the column,
 * the old value and the new value with kUnit between them and kRecordEnd at the end; a value is
 * one kind letter followed by its text. Text is escaped before it is joined and unescaped only
 * after both splits, so a bare separator is always a real one.
 */
#include "db/ChangeFields.h"

namespace {

// Separators that no typed text carries; an escape keeps them apart from text that does.
const QChar kRecordEnd(0x1e);
const QChar kUnit(0x1f);
const QChar kEscape(0x1b);

QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Adding 0x40 makes the control character printable: 0x1f becomes the escape plus 0x5f, an
        // underscore.
        if (c == kEscape || c == kRecordEnd || c == kUnit) {
            out += kEscape;
            out += QChar(c.unicode() + 0x40);
        } else {
            out += c;
        }
    }
    return out;
}

QString unescaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == kEscape && i + 1 < text.size())
            out += QChar(text[++i].unicode() - 0x40);
        else
            out += text[i];
    }
    return out;
}

// Indexed by ChangeField::Kind, so the letters must keep the enum's order.
const char kKindMarks[] = { 'N', 'T', 'I', 'R', 'B', 'S' };

QString encodeValue(const ChangeField::Value& value)
{
    return QLatin1Char(kKindMarks[int(value.kind)]) + escaped(value.text);
}

ChangeField::Value decodeValue(QStringView piece)
{
    ChangeField::Value value;
    if (piece.isEmpty())
        return value;
    // An unknown letter leaves the kind at Null, though the text is still taken.
    for (int kind = 0; kind < int(sizeof kKindMarks); ++kind) {
        if (piece[0] == QLatin1Char(kKindMarks[kind]))
            value.kind = ChangeField::Kind(kind);
    }
    value.text = unescaped(piece.mid(1));
    return value;
}

// Splits on a separator that is not escaped.
QList<QStringView> split(QStringView text, QChar separator)
{
    QList<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == kEscape) {
            ++i;
        } else if (text[i] == separator) {
            parts << text.mid(start, i - start);
            start = i + 1;
        }
    }
    // A text that ends in the separator gives no empty last part, so the final kRecordEnd adds no
    // record; empty parts further in are kept.
    if (start < text.size())
        parts << text.mid(start);
    return parts;
}

} // namespace

QString ChangeFields::encodeOne(const ChangeField& field)
{
    return escaped(field.column) + kUnit + encodeValue(field.before) + kUnit + encodeValue(field.after) + kRecordEnd;
}

QString ChangeFields::encode(const QList<ChangeField>& fields)
{
    QString out;
    for (const ChangeField& field : fields)
        out += encodeOne(field);
    return out;
}

QList<ChangeField> ChangeFields::decode(const QString& stored)
{
    QList<ChangeField> fields;
    for (QStringView record : split(stored, kRecordEnd)) {
        QList<QStringView> units = split(record, kUnit);
        if (units.size() != 3)
            continue;
        fields.append({ unescaped(units[0]), decodeValue(units[1]), decodeValue(units[2]) });
    }
    return fields;
}
