#include "records/StaffExport.h"

#include "base/FieldCatalogue.h"
#include "db/Database.h"
#include "privacy/SensitiveView.h"
#include "records/FieldCaptions.h"
#include "sheet/ListSheet.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace {

// Keys go to the database in bound batches; the limit keeps each statement's parameters few.
constexpr int kBatch = 500;

QString selectColumns(const std::vector<const FieldDef*>& fields)
{
    QStringList columns { QStringLiteral("id") };
    for (const FieldDef* field : fields)
        columns << QString::fromLatin1(field->column);
    return QStringLiteral("select %1 from baseinfo").arg(columns.join(QStringLiteral(", ")));
}

QString selectByIds(const std::vector<const FieldDef*>& fields, int count)
{
    QStringList marks(count, QStringLiteral("?"));
    return selectColumns(fields)
        + QStringLiteral(" where id in (%1) order by id").arg(marks.join(QStringLiteral(", ")));
}

SheetCell::Kind cellKind(const FieldDef& field)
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
    Database& db, const QList<qint64>& ids, const std::vector<const FieldDef*>& fields, const Progress& progress)
{
    const int fieldCount = int(fields.size());
    QList<qint64> keys = ids;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    QHash<qint64, QList<QVariant>> byId;
    byId.reserve(keys.size());
    Statement range = db.prepare(selectColumns(fields) + QStringLiteral(" where id between ? and ? order by id"));
    std::optional<Statement> full;
    for (qsizetype start = 0; start < keys.size(); start += kBatch) {
        if (progress)
            progress(int(start * 100 / keys.size()));
        const qsizetype count = std::min<qsizetype>(kBatch, keys.size() - start);
        const qint64 first = keys[start];
        const qint64 last = keys[start + count - 1];
        // Keys that lie close together (a list in the order of the file) are read as one range,
        // which the engine walks in order, the rows between them passed over by their key alone;
        // scattered keys are looked up one by one.
        const bool close = last - first < 2 * count;
        std::optional<Statement> partial;
        Statement* rows = &range;
        if (close) {
            range.reset();
            range.bindAll({ first, last });
        } else {
            if (count == kBatch && !full)
                full.emplace(db.prepare(selectByIds(fields, kBatch)));
            else if (count < kBatch)
                partial.emplace(db.prepare(selectByIds(fields, int(count))));
            rows = count == kBatch ? &*full : &*partial;
            rows->reset();
            for (qsizetype i = 0; i < count; ++i)
                rows->bind(int(i + 1), keys[start + i]);
        }
        qsizetype wanted = start;
        while (rows->next()) {
            const qint64 id = rows->integer(0);
            while (wanted < start + count && keys[wanted] < id)
                ++wanted;
            if (wanted == start + count || keys[wanted] != id)
                continue;
            QList<QVariant> values;
            values.reserve(fieldCount);
            for (int column = 1; column <= fieldCount; ++column)
                values << rows->value(column);
            byId.insert(id, std::move(values));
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

QList<QList<QVariant>> StaffExport::readRows(Database& db, const QList<qint64>& ids,
    const std::vector<const FieldDef*>& fields, const SensitiveView& view, const Progress& progress)
{
    QList<QList<QVariant>> rows = readRows(db, ids, fields, progress);
    const QString table = QStringLiteral("baseinfo");
    for (int column = 0; column < int(fields.size()); ++column) {
        const QString name = QLatin1String(fields[size_t(column)]->column);
        std::optional<MaskPattern> mask = view.outputMask(table, name);
        if (!mask)
            continue;
        for (QList<QVariant>& row : rows)
            row[column] = MaskPatterns::apply(*mask, row[column]);
    }
    return rows;
}

QString StaffExport::write(const QString& path, const std::vector<ExportColumn>& columns,
    const QList<QList<QVariant>>& rows, const Progress& progress)
{
    // The rows go to the sheet as they are, cell by cell as the list export writes them.
    QStringList captions;
    std::vector<SheetCell::Kind> kinds;
    for (const ExportColumn& column : columns) {
        captions << column.caption;
        kinds.push_back(cellKind(*column.field));
    }
    SheetWriter writer(captions);
    writer.setProgress(progress);
    for (int k = 0; k < int(columns.size()); ++k)
        writer.setColumnWidth(k, columnWidth(columns[k]));
    QList<SheetCell> cells;
    for (const QList<QVariant>& row : rows) {
        cells.clear();
        for (size_t k = 0; k < kinds.size(); ++k)
            cells << ListSheet::cell(row.value(qsizetype(k)), kinds[k]);
        writer.addRow(cells);
    }
    return writer.write(path) ? QString() : writer.errorString();
}

int StaffExport::columnWidth(const ExportColumn& column)
{
    return int(column.caption.size()) + column.field->exportWidth;
}
