/*
 * Chooses a reader by file extension and gives bounds-checked access to the sheet it returns. Rows
 * differ in length, so cell() answers a position outside them with an invalid value, which
 * cellText() turns into an empty text. A caller can therefore walk the full rowCount() by
 * columnCount() rectangle without checks of its own.
 */
#include "sheet/SheetReader.h"

#include "sheet/SheetReadError.h"
#include "sheet/XlsReader.h"
#include "sheet/XlsxReader.h"

#include <QDate>
#include <QFileInfo>
#include <cmath>

int SheetContent::rowCount() const
{
    return int(rows.size());
}

int SheetContent::columnCount() const
{
    qsizetype widest = 0;
    for (const QList<QVariant>& row : rows)
        widest = std::max(widest, row.size());
    return int(widest);
}

int SheetContent::firstUsedRow() const
{
    for (int r = 0; r < rows.size(); ++r) {
        // A row that was skipped while filling exists but has no cells.
        if (!rows[r].isEmpty())
            return r;
    }
    return -1;
}

int SheetContent::lastUsedRow() const
{
    // Relies on trailing empty rows being absent; an empty sheet gives 0 - 1 = -1.
    return int(rows.size()) - 1;
}

QVariant SheetContent::cell(int row, int column) const
{
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return {};
    return rows[row][column];
}

QString SheetContent::text(int row, int column) const
{
    return cellText(cell(row, column));
}

QString SheetContent::cellText(const QVariant& cell)
{
    switch (cell.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QDate:
        return cell.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Bool:
        return cell.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::Double: {
        double value = cell.toDouble();
        // Below 1e15 a whole double fits qint64 exactly, so 12.0 reads "12". Others get 15
        // significant digits, which hides binary rounding: 0.1 + 0.2 reads "0.3".
        if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
            return QString::number(qint64(value));
        return QString::number(value, 'g', 15);
    }
    default:
        return cell.toString();
    }
}

SheetReader::~SheetReader() = default;

std::unique_ptr<SheetReader> SheetReader::forFile(const QString& path)
{
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return std::make_unique<XlsxReader>();
    if (suffix == QLatin1String("xls"))
        return std::make_unique<XlsReader>();
    throw SheetReadError::unsupportedType();
}

SheetContent SheetReader::read(const QString& path)
{
    return forFile(path)->readFirstSheet(path);
}

void SheetReader::requireReadableFile(const QString& path)
{
    QFileInfo info(path);
    // Existence is tested first so that a missing file is not reported as unreadable; a folder
    // passes here and fails isFile().
    if (!info.exists())
        throw SheetReadError::notFound(path);
    if (!info.isFile() || !info.isReadable())
        throw SheetReadError::unreadable(path);
}
