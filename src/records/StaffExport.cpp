#include "records/StaffExport.h"

#include "base/FieldCatalogue.h"
#include "db/Database.h"
#include "privacy/SensitiveView.h"
#include "records/FieldCaptions.h"
#include "sheet/ListSheet.h"

#include <QAbstractTableModel>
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

// The rows read for the export, as the list model the program's sheet export writes from.
class ExportRows : public QAbstractTableModel {
public:
    ExportRows(const QList<QList<QVariant>>& rows, int columns)
        : m_rows(rows)
        , m_columns(columns)
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::EditRole && role != Qt::DisplayRole)
            return {};
        return m_rows[index.row()].value(index.column());
    }

private:
    const QList<QList<QVariant>>& m_rows;
    int m_columns;
};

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
    QHash<qint64, QList<QVariant>> byId;
    byId.reserve(ids.size());
    for (qsizetype start = 0; start < ids.size(); start += kBatch) {
        if (progress)
            progress(int(start * 100 / ids.size()));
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
    QList<ListSheet::Column> sheetColumns;
    for (int k = 0; k < int(columns.size()); ++k) {
        // The sheet export widens every column by its own margin; the staff sheet's widths are exact.
        sheetColumns.append(
            { k, columns[k].caption, columnWidth(columns[k]) - ListSheet::kExtraWidth, cellKind(*columns[k].field) });
    }
    ExportRows model(rows, int(columns.size()));
    QString error;
    return ListSheet::write(model, sheetColumns, path, &error, progress) ? QString() : error;
}

int StaffExport::columnWidth(const ExportColumn& column)
{
    return int(column.caption.size()) + column.field->exportWidth;
}
