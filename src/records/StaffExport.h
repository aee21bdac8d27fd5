#pragma once

#include "sheet/SheetWriter.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

class Database;
class FieldCaptions;
class SensitiveView;
struct FieldDef;

// One column the staff export offers, with the caption its check box and sheet header show.
struct ExportColumn {
    const FieldDef* field;
    QString caption;
};

// The staff list as a workbook: the chosen columns of the listed people, in the list's order.
class StaffExport {
public:
    // Told how far a step is, 0 … 100.
    using Progress = SheetWriter::Progress;

    // Every exportable column in the sheet's fixed order. Number, name and sex keep their
    // own captions; the others follow a renamed caption.
    static std::vector<ExportColumn> columns(const FieldCaptions& captions);
    static QString caption(const FieldDef& field, const FieldCaptions& captions);

    // The fields' values of the rows with these ids, in the order of the ids; ids no longer
    // in baseinfo are left out. Throws DbError.
    static QList<QList<QVariant>> readRows(Database& db, const QList<qint64>& ids,
        const std::vector<const FieldDef*>& fields, const Progress& progress = {});
    // The same as the operator may take them out: sensitive values masked unless he holds the
    // right (nothing is done to the rows when he does).
    static QList<QList<QVariant>> readRows(Database& db, const QList<qint64>& ids,
        const std::vector<const FieldDef*>& fields, const SensitiveView& view, const Progress& progress = {});

    // Writes the workbook; an empty text on success, else why it failed.
    static QString write(const QString& path, const std::vector<ExportColumn>& columns,
        const QList<QList<QVariant>>& rows, const Progress& progress = {});

    // Reads the rows of these ids and writes them, in the order of the ids, as write() above
    // writes the masked rows of readRows(), each row going to the sheet as it is read (a plain
    // value without being converted). Throws DbError when the rows cannot be read; an empty text
    // on success, else why writing failed (an earlier file of that name is then left as it was).
    static QString write(Database& db, const QString& path, const std::vector<ExportColumn>& columns,
        const QList<qint64>& ids, const SensitiveView& view, const Progress& progress = {});

    // Sheet column width in pixels: the caption's length plus the column's own addition.
    static int columnWidth(const ExportColumn& column);
};
