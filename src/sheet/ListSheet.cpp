#include "sheet/ListSheet.h"

#include "app/TextRules.h"
#include "grid/GridModel.h"
#include "sheet/SheetWriter.h"

#include <QAbstractItemModel>

namespace {

SheetCell textCell(const QVariant& value)
{
    return SheetCell::text(value.toString());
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
        QDate date = fromStoredDate(text);
        return date.isValid() && text.size() == 10 ? SheetCell::date(date) : textCell(value);
    }
    case SheetCell::Kind::Number: {
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            return SheetCell::number(double(value.toLongLong()));
        if (value.typeId() == QMetaType::Double)
            return SheetCell::number(value.toDouble());
        bool ok = false;
        double number = value.toString().trimmed().toDouble(&ok);
        return ok ? SheetCell::number(number) : textCell(value);
    }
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
    const SheetWriter::Progress& progress)
{
    while (model.canFetchMore({}))
        model.fetchMore({});
    // A list whose rows could not all be read is not written as if it were whole.
    if (auto* grid = qobject_cast<GridModel*>(&model); grid && !grid->lastReadError().isEmpty()) {
        if (error)
            *error = grid->lastReadError();
        return false;
    }
    QStringList captions;
    for (const Column& column : columns)
        captions << column.caption;
    SheetWriter writer(captions);
    writer.setProgress(progress);
    for (int i = 0; i < columns.size(); ++i)
        writer.setColumnWidth(i, columns[i].width + kExtraWidth);
    for (int row = 0; row < model.rowCount(); ++row) {
        QList<SheetCell> cells;
        cells.reserve(columns.size());
        for (const Column& column : columns)
            cells << cell(model.data(model.index(row, column.modelColumn), Qt::EditRole), column.kind);
        writer.addRow(cells);
    }
    if (writer.write(path))
        return true;
    if (error)
        *error = writer.errorString();
    return false;
}
