/*
 * Fills a SheetRow from a statement's current row, one cell per field. The constructor pairs each
 * field's cell kind with its mask, and append() walks those pairs alongside consecutive result
 * columns, so the statement must select the fields in the order the constructor got them. For each
 * cell the mask decides first, then the storage kind the engine reports; a value with no direct
 * route leaves the switch for the conversion at the end.
 */
#include "records/StaffExportCells.h"

#include "base/FieldCatalogue.h"
#include "db/Statement.h"
#include "privacy/SensitiveView.h"
#include "sheet/ListSheet.h"
#include "sheet/SheetRow.h"

#include <QDate>
#include <charconv>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Checks nothing itself: the caller must have made sure that the range lies in the text and holds
// digits only. For "2024-03-09", from 5 and count 2 give 0, then 0 * 10 + 3 = 3.
int digitsAt(QByteArrayView text, int from, int count)
{
    int number = 0;
    for (int i = from; i < from + count; ++i)
        number = number * 10 + (text[i] - '0');
    return number;
}

// Exactly yyyy-mm-dd and a real day; anything else (spaces round it included) is left to the
// list export's conversion.
QDate plainDate(QByteArrayView text)
{
    // The length is tested first, so that every fixed position read below exists.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return {};
    for (int i : { 0, 1, 2, 3, 5, 6, 8, 9 }) {
        if (!isDigit(text[i]))
            return {};
    }
    // QDate turns a day such as 2023-02-30 into an invalid date, so callers have to ask isValid().
    return QDate(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
}

} // namespace

StaffExportCells::StaffExportCells(const std::vector<const FieldDef*>& fields, const SensitiveView& view)
{
    const QString table = QStringLiteral("baseinfo");
    m_columns.reserve(fields.size());
    for (const FieldDef* field : fields)
        m_columns.push_back({ kindOf(*field), view.outputMask(table, QLatin1String(field->column)) });
}

SheetCell::Kind StaffExportCells::kindOf(const FieldDef& field)
{
    switch (field.kind) {
    case FieldKind::Date:
        return SheetCell::Kind::Date;
    case FieldKind::Integer:
        return SheetCell::Kind::Number;
    default:
        return SheetCell::Kind::Text;
    }
}

void StaffExportCells::append(const Statement& rows, int firstColumn, SheetRow& row) const
{
    for (size_t k = 0; k < m_columns.size(); ++k)
        appendCell(rows, firstColumn + int(k), m_columns[k], row);
}

void StaffExportCells::appendCell(const Statement& rows, int index, const Column& column, SheetRow& row) const
{
    // This has to come before the switch, whose direct routes would put the unmasked value into
    // the sheet.
    if (column.mask) {
        row.add(ListSheet::cell(MaskPatterns::apply(*column.mask, rows.value(index)), column.kind));
        return;
    }
    switch (rows.kind(index)) {
    case Statement::Kind::Null:
        row.addEmpty();
        return;
    case Statement::Kind::Text: {
        const QByteArrayView bytes = rows.bytes(index);
        if (column.kind == SheetCell::Kind::Text && bytes.isValidUtf8()) {
            row.addUtf8(bytes);
            return;
        }
        if (column.kind == SheetCell::Kind::Date) {
            if (const QDate date = plainDate(bytes); date.isValid()) {
                row.addDate(date.year(), date.month(), date.day());
                return;
            }
        }
        break;
    }
    case Statement::Kind::Integer: {
        const qint64 number = rows.integer(index);
        if (column.kind == SheetCell::Kind::Number) {
            row.addNumber(double(number));
            return;
        }
        if (column.kind == SheetCell::Kind::Text) {
            // The longest qint64 takes 20 characters with its minus sign, so to_chars cannot run
            // out of room. It writes no terminator; the length comes from written.ptr.
            char digits[24];
            const auto written = std::to_chars(digits, digits + sizeof digits, number);
            row.addUtf8(QByteArrayView(digits, written.ptr - digits));
            return;
        }
        break;
    }
    case Statement::Kind::Real:
        if (column.kind == SheetCell::Kind::Number) {
            row.addNumber(rows.real(index));
            return;
        }
        break;
    case Statement::Kind::Blob:
        break;
    }
    // Reached by every break above, for example by the text "2024-3-9" in a date column, which has
    // 8 characters and so is refused by plainDate().
    row.add(ListSheet::cell(rows.value(index), column.kind));
}
