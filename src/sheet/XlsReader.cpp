#include "sheet/XlsReader.h"

#include "sheet/SheetBuilder.h"
#include "sheet/SheetReadError.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <freexl.h>

namespace {

const QByteArray zipMagic("PK\x03\x04", 4);
const QByteArray compoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// Closes a FreeXL handle on every way out, as FreeXL asks even after a failed open.
class FreeXlHandle {
public:
    ~FreeXlHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void** out()
    {
        return &m_handle;
    }
    const void* get() const
    {
        return m_handle;
    }

private:
    const void* m_handle = nullptr;
};

SheetReadError openError(const QString& path, int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return SheetReadError::notFound(path);
    case FREEXL_INSUFFICIENT_MEMORY:
        return SheetReadError::tooLarge(path);
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        // An encrypted .xlsx is such a container too, with no workbook stream in it.
        return SheetReadError::damaged(path, QStringLiteral("没有工作簿，可能是加密的文件"));
    default:
        return SheetReadError::notXls(path);
    }
}

void open(FreeXlHandle& handle, const QString& path, bool metadataOnly)
{
    QByteArray encoded = QFile::encodeName(path);
    int status = metadataOnly ? freexl_open_info(encoded.constData(), handle.out())
                              : freexl_open(encoded.constData(), handle.out());
    if (status != FREEXL_OK)
        throw openError(path, status);
}

void selectFirstSheet(const FreeXlHandle& handle, const QString& path, unsigned* rows, unsigned short* columns)
{
    unsigned sheets = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        throw SheetReadError::damaged(path, QStringLiteral("工作簿中没有工作表"));
    if (freexl_select_active_worksheet(handle.get(), 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle.get(), rows, columns) != FREEXL_OK)
        throw SheetReadError::damaged(path, QStringLiteral("工作表无法读取"));
}

} // namespace

SheetContent XlsReader::readFirstSheet(const QString& path) const
{
    checkFile(path);
    checkDeclaredSize(path);

    FreeXlHandle handle;
    open(handle, path, false);
    unsigned rows = 0;
    unsigned short columns = 0;
    selectFirstSheet(handle, path, &rows, &columns);
    const char* name = nullptr;
    QString sheetName;
    if (freexl_get_worksheet_name(handle.get(), 0, &name) == FREEXL_OK && name)
        sheetName = QString::fromUtf8(name);

    SheetBuilder builder;
    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column)
            builder.put(int(row), int(column), cellValue(handle.get(), row, column));
    }
    return builder.finish(sheetName);
}

void XlsReader::checkFile(const QString& path)
{
    requireReadableFile(path);
    if (QFileInfo(path).size() > SheetLimits::maxXlsBytes)
        throw SheetReadError::tooLarge(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetReadError::unreadable(path);
    QByteArray start = file.read(compoundFileMagic.size());
    if (start.startsWith(zipMagic))
        throw SheetReadError::xlsxInsteadOfXls(path);
    if (!start.startsWith(compoundFileMagic))
        throw SheetReadError::notXls(path);
}

// FreeXL sets aside room for every cell of the declared dimensions when it opens a file, so
// the dimensions and the password flag are read first without any cells.
void XlsReader::checkDeclaredSize(const QString& path)
{
    FreeXlHandle handle;
    open(handle, path, true);
    unsigned password = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK
        && password == FREEXL_BIFF_OBFUSCATED)
        throw SheetReadError::encrypted(path);
    unsigned rows = 0;
    unsigned short columns = 0;
    selectFirstSheet(handle, path, &rows, &columns);
    if (rows > unsigned(SheetLimits::maxRows))
        throw SheetReadError::tooManyRows(SheetLimits::maxRows);
    if (columns > SheetLimits::maxColumns)
        throw SheetReadError::tooManyColumns(SheetLimits::maxColumns);
    if (qint64(rows) * columns > SheetLimits::maxCells)
        throw SheetReadError::tooManyCells();
}

QVariant XlsReader::cellValue(const void* handle, unsigned row, unsigned short column)
{
    FreeXL_CellValue cell {};
    if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK)
        return {};
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return double(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: {
        QString text = cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
        QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        return date.isValid() ? QVariant(date) : QVariant(text);
    }
    default:
        return {};
    }
}
