#include "records/StaffExport.h"

#include "base/FieldCatalogue.h"
#include "db/Database.h"
#include "privacy/SensitiveView.h"
#include "records/FieldCaptions.h"
#include "records/StaffExportCells.h"
#include "sheet/ListSheet.h"
#include "sheet/SheetRow.h"
#include "sheet/SheetStream.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <span>

namespace {

// Keys go to the database in bound batches; the limit keeps each statement's parameters few.
constexpr int kBatch = 500;
// The share of the progress the rows take; packing the workbook at the close takes the rest.
constexpr int kCellsShare = 80;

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
    // The caption in force wins only if it is set and differs from the field's default, that is,
    // after a renaming. Otherwise the export caption is used, which may differ from the default.
    return inForce.isEmpty() || inForce == QString::fromUtf8(field.caption) ? fixed : inForce;
}

namespace {

// Reads the rows of up to kBatch keys at a time, its statements prepared once for all batches.
class BatchReader {
public:
    BatchReader(Database& db, const std::vector<const FieldDef*>& fields)
        : m_db(db)
        , m_fields(fields)
        , m_range(db.prepare(selectColumns(fields) + QStringLiteral(" where id between ? and ? order by id")))
    {
    }

    // keys: sorted, each once, at most kBatch. Hands take(index of the key, statement at its row)
    // the rows in key order; keys no longer in baseinfo are passed over.
    template <typename Take> void read(std::span<const qint64> keys, Take take)
    {
        if (keys.empty())
            return;
        const auto count = qsizetype(keys.size());
        const qint64 first = keys.front();
        const qint64 last = keys.back();
        // Keys that lie close together (a list in the order of the file) are read as one range,
        // which the engine walks in order, the rows between them passed over by their key alone;
        // scattered keys are looked up one by one.
        const bool close = last - first < 2 * count;
        std::optional<Statement> partial;
        Statement* rows = &m_range;
        if (close) {
            m_range.reset();
            m_range.bindAll({ first, last });
        } else {
            if (count == kBatch && !m_full)
                m_full.emplace(m_db.prepare(selectByIds(m_fields, kBatch)));
            else if (count < kBatch)
                partial.emplace(m_db.prepare(selectByIds(m_fields, int(count))));
            rows = count == kBatch ? &*m_full : &*partial;
            rows->reset();
            for (qsizetype i = 0; i < count; ++i)
                rows->bind(int(i + 1), keys[size_t(i)]);
        }
        qsizetype wanted = 0;
        while (rows->next()) {
            const qint64 id = rows->integer(0);
            while (wanted < count && keys[size_t(wanted)] < id)
                ++wanted;
            if (wanted == count || keys[size_t(wanted)] != id)
                continue;
            take(wanted, *rows);
        }
    }

private:
    Database& m_db;
    const std::vector<const FieldDef*>& m_fields;
    Statement m_range;
    std::optional<Statement> m_full;
};

QList<qint64> sortedKeys(const QList<qint64>& ids)
{
    QList<qint64> keys = ids;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

} // namespace

QList<QList<QVariant>> StaffExport::readRows(
    Database& db, const QList<qint64>& ids, const std::vector<const FieldDef*>& fields, const Progress& progress)
{
    const int fieldCount = int(fields.size());
    const QList<qint64> keys = sortedKeys(ids);
    std::vector<std::optional<QList<QVariant>>> byKey(size_t(keys.size()));
    BatchReader reader(db, fields);
    for (qsizetype start = 0; start < keys.size(); start += kBatch) {
        if (progress)
            progress(int(start * 100 / keys.size()));
        const auto batch = std::span(keys.constData(), size_t(keys.size()))
                               .subspan(size_t(start), size_t(std::min<qsizetype>(kBatch, keys.size() - start)));
        reader.read(batch, [&](qsizetype key, const Statement& rows) {
            QList<QVariant> values;
            values.reserve(fieldCount);
            for (int column = 1; column <= fieldCount; ++column)
                values << rows.value(column);
            byKey[size_t(start + key)] = std::move(values);
        });
    }
    QList<QList<QVariant>> result;
    result.reserve(ids.size());
    for (qint64 id : ids) {
        const auto found = std::lower_bound(keys.cbegin(), keys.cend(), id);
        if (const auto& values = byKey[size_t(found - keys.cbegin())])
            result << *values;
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
        kinds.push_back(StaffExportCells::kindOf(*column.field));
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

QString StaffExport::write(Database& db, const QString& path, const std::vector<ExportColumn>& columns,
    const QList<qint64>& ids, const SensitiveView& view, const Progress& progress)
{
    std::vector<const FieldDef*> fields;
    QStringList captions;
    QList<int> widths;
    for (const ExportColumn& column : columns) {
        fields.push_back(column.field);
        captions << column.caption;
        widths << columnWidth(column);
    }
    SheetStream sheet(path, captions, widths);
    if (!sheet.isOpen())
        return sheet.errorString();
    const StaffExportCells cells(fields, view);
    BatchReader reader(db, fields);
    // The list goes to the sheet a batch at a time: a batch in key order row by row as it is
    // read, any other batch through its packed rows, put back in the list's order.
    std::vector<SheetRow> packed(size_t(std::min<qsizetype>(kBatch, ids.size())));
    std::vector<bool> found(packed.size());
    SheetRow row;
    for (qsizetype start = 0; start < ids.size(); start += kBatch) {
        if (progress)
            progress(int(start * kCellsShare / ids.size()));
        const QList<qint64> batch = ids.mid(start, kBatch);
        if (std::adjacent_find(batch.cbegin(), batch.cend(), std::greater_equal<>()) == batch.cend()) {
            reader.read(std::span(batch.constData(), size_t(batch.size())), [&](qsizetype, const Statement& rows) {
                row.clear();
                cells.append(rows, 1, row);
                sheet.addRow(row);
            });
            continue;
        }
        const QList<qint64> keys = sortedKeys(batch);
        std::fill(found.begin(), found.end(), false);
        reader.read(std::span(keys.constData(), size_t(keys.size())), [&](qsizetype key, const Statement& rows) {
            packed[size_t(key)].clear();
            cells.append(rows, 1, packed[size_t(key)]);
            found[size_t(key)] = true;
        });
        for (qint64 id : batch) {
            const auto key = size_t(std::lower_bound(keys.cbegin(), keys.cend(), id) - keys.cbegin());
            if (found[key])
                sheet.addRow(packed[key]);
        }
    }
    if (progress)
        progress(kCellsShare);
    const bool written = sheet.finish();
    if (progress)
        progress(100);
    return written ? QString() : sheet.errorString();
}

int StaffExport::columnWidth(const ExportColumn& column)
{
    // A caption of four characters with an exportWidth of 60 gives 64.
    return int(column.caption.size()) + column.field->exportWidth;
}
