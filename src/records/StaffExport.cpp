#include "records/StaffExport.h"

#include "db/Database.h"
#include "records/FieldCaptions.h"
#include "records/FieldCatalogue.h"
#include "sheet/SheetWriter.h"

#include <QHash>

namespace {

// Keys go to the database in bound batches; the limit keeps each statement's parameters few.
constexpr int kBatch = 500;

QString selectByIds(const std::vector<const FieldDef*>& fields, int count)
{
    QStringList columns { QStringLiteral("id") };
    for (const FieldDef* field : fields)
        columns << QString::fromLatin1(field->column);
    QStringList marks(count, QStringLiteral("?"));
    return QStringLiteral("select %1 from baseinfo where id in (%2)")
        .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QString cellText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// The one place the staff sheet reaches the workbook writer.
QString writeWorkbook(const QString& path, const std::vector<ExportColumn>& columns, const QList<QList<QVariant>>& rows)
{
    QStringList captions;
    for (const ExportColumn& column : columns)
        captions << column.caption;
    SheetWriter writer(captions);
    for (int k = 0; k < int(columns.size()); ++k)
        writer.setColumnWidth(k, StaffExport::columnWidth(columns[k]));
    for (const QList<QVariant>& row : rows) {
        QStringList cells;
        for (const QVariant& value : row)
            cells << cellText(value);
        writer.addRow(cells);
    }
    return writer.write(path) ? QString() : writer.errorString();
}

} // namespace

std::vector<ExportColumn> StaffExport::columns(const FieldCaptions& captions)
{
    std::vector<ExportColumn> result;
    for (const FieldDef* field : FieldCatalogue::gridFields())
        result.push_back({ field, caption(*field, captions) });
    return result;
}

QString StaffExport::caption(const FieldDef& field, const FieldCaptions& captions)
{
    const QString fixed = QString::fromUtf8(field.exportCaption);
    const QString column = QString::fromLatin1(field.column);
    if (FieldCatalogue::isAlwaysShown(column))
        return fixed;
    const QString inForce = captions.caption(column);
    return inForce.isEmpty() || inForce == QString::fromUtf8(field.caption) ? fixed : inForce;
}

QList<QList<QVariant>> StaffExport::readRows(
    Database& db, const QList<qint64>& ids, const std::vector<const FieldDef*>& fields)
{
    QHash<qint64, QList<QVariant>> byId;
    byId.reserve(ids.size());
    for (qsizetype start = 0; start < ids.size(); start += kBatch) {
        const QList<qint64> batch = ids.mid(start, kBatch);
        Statement rows = db.prepare(selectByIds(fields, int(batch.size())));
        for (int i = 0; i < batch.size(); ++i)
            rows.bind(i + 1, batch[i]);
        while (rows.next()) {
            QList<QVariant> values;
            values.reserve(int(fields.size()));
            for (int column = 1; column <= int(fields.size()); ++column)
                values << rows.value(column);
            byId.insert(rows.integer(0), values);
        }
    }
    QList<QList<QVariant>> result;
    result.reserve(ids.size());
    for (qint64 id : ids) {
        auto found = byId.constFind(id);
        if (found != byId.constEnd())
            result << found.value();
    }
    return result;
}

QString StaffExport::write(
    const QString& path, const std::vector<ExportColumn>& columns, const QList<QList<QVariant>>& rows)
{
    return writeWorkbook(path, columns, rows);
}

int StaffExport::columnWidth(const ExportColumn& column)
{
    return int(column.caption.size()) + column.field->exportWidth;
}
