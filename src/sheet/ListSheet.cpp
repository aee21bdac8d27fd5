/*
 * Exports a table model to a sheet file, one typed cell per column and row. write() first makes
 * the model load its remaining rows and gives up if a grid reports a read error, then passes
 * captions, widths and rows to a SheetWriter, which creates the file at the end. cell() picks the
 * cell type from the column's kind and falls back to text when a value does not convert, so odd
 * data still shows up in the sheet.
 */
#include "sheet/ListSheet.h"

#include "base/TextRules.h"
#include "grid/GridModel.h"
#include "sheet/SheetWriter.h"

#include <QAbstractItemModel>

namespace {

SheetCell textCell(const QVariant& value)
{
    return SheetCell::text(value.toString());
}

// Gives -1 when a character is not an ASCII digit. The caller must make sure that from + count
// lies within the text.
int digitsAt(const QString& text, int from, int count)
{
    int number = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c - u'0');
    }
    return number;
}

// yyyy-mm-dd read digit by digit: a long list holds tens of thousands of dates.
QDate storedDate(const QString& text)
{
    // The length is tested first, which keeps the fixed positions here and below within the text.
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return {};
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    // A day that does not exist, such as 2023-02-30, also gives an invalid date, and cell() then
    // keeps the original text.
    return year < 0 || month < 0 || day < 0 ? QDate() : QDate(year, month, day);
}

} // namespace

SheetCell ListSheet::cell(const QVariant& value, SheetCell::Kind kind)
{
    if (value.isNull() || !value.isValid())
        return SheetCell();
    switch (kind) {
    case SheetCell::Kind::Date: {
        if (value.typeId() == QMetaType::QDate)
            return SheetCell::date(value.toDate());
        QString text = value.toString().trimmed();
        QDate date = storedDate(text);
        return date.isValid() ? SheetCell::date(date) : textCell(value);
    }
    case SheetCell::Kind::Number: {
        // Values that are already numeric skip the detour through a string.
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            return SheetCell::number(double(value.toLongLong()));
        if (value.typeId() == QMetaType::Double)
            return SheetCell::number(value.toDouble());
        bool ok = false;
        double number = value.toString().trimmed().toDouble(&ok);
        return ok ? SheetCell::number(number) : textCell(value);
    }
    // Money is taken as a whole number of units: the text "1250" becomes a money cell, while
    // "12.5" fails the conversion and stays text.
    case SheetCell::Kind::Money: {
        bool ok = false;
        qint64 units = value.toLongLong(&ok);
        return ok ? SheetCell::money(units) : textCell(value);
    }
    case SheetCell::Kind::Empty:
    case SheetCell::Kind::Text:
        break;
    }
    return textCell(value);
}

bool ListSheet::write(QAbstractItemModel& model, const QList<Column>& columns, const QString& path, QString* error,
    const SheetWriter::Progress& progress, int role)
{
    // A model may load its rows in parts, and rowCount() counts only those loaded, so this must
    // come before the row loop.
    while (model.canFetchMore({}))
        model.fetchMore({});
    // A list whose rows could not all be read is not written as if it were whole.
    if (auto* grid = qobject_cast<GridModel*>(&model); grid && !grid->lastReadError().isEmpty()) {
        // error is optional, and it is left untouched on success.
        if (error)
            *error = grid->lastReadError();
        return false;
    }
    QStringList captions;
    for (const Column& column : columns)
        captions << column.caption;
    // Captions, widths and cells all follow the order of columns; modelColumn alone says where a
    // value comes from, so the sheet may reorder or leave out model columns.
    SheetWriter writer(captions);
    writer.setProgress(progress);
    for (int i = 0; i < columns.size(); ++i)
        writer.setColumnWidth(i, columns[i].width + kExtraWidth);
    // The role decides which form of a value the model hands over, and cell() converts whatever
    // arrives.
    for (int row = 0; row < model.rowCount(); ++row) {
        QList<SheetCell> cells;
        cells.reserve(columns.size());
        for (const Column& column : columns)
            cells << cell(model.data(model.index(row, column.modelColumn), role), column.kind);
        writer.addRow(cells);
    }
    if (writer.write(path))
        return true;
    if (error)
        *error = writer.errorString();
    return false;
}
