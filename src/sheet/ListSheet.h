#pragma once

#include "sheet/SheetCell.h"
#include "sheet/SheetWriter.h"

#include <QList>
#include <QString>
#include <QVariant>

class QAbstractItemModel;

// The one spreadsheet export of the program: what a list shows, written to an .xlsx file.
class ListSheet {
public:
    struct Column {
        int modelColumn = 0;
        QString caption; // the title as the list shows it, custom captions included
        int width = 0; // the list column's width in pixels; the sheet column gets 30 more
        SheetCell::Kind kind = SheetCell::Kind::Text; // how the column's values are written
    };

    // Writes every row of the model in its present order (rows still to be fetched are
    // fetched first) for the given columns, in the given order: bold titles in the first row,
    // thin borders round and inside the block. Values are read with Qt::EditRole: a Date
    // column holds yyyy-mm-dd text (or a QDate), a Money column integer units of 1/10000, a
    // Number column anything numeric; a value that is not of its column's kind is written as
    // text, so nothing is lost. Writes atomically; false with *error set on failure.
    // progress, when given, hears how far the writing is (0 … 100).
    // role: the model's role that gives the values (a list's output role masks sensitive ones).
    static bool write(QAbstractItemModel& model, const QList<Column>& columns, const QString& path, QString* error,
        const SheetWriter::Progress& progress = {}, int role = Qt::EditRole);

    // How one value of a column of the given kind is written.
    static SheetCell cell(const QVariant& value, SheetCell::Kind kind);

    static constexpr int kExtraWidth = 30;
};
