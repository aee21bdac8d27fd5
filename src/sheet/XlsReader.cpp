#include "sheet/XlsReader.h"

#include "sheet/ChildProcess.h"
#include "sheet/SheetBuilder.h"
#include "sheet/SheetReadError.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <freexl.h>
#include <unistd.h>

namespace {

const QByteArray zipMagic("PK\x03\x04", 4);
const QByteArray compoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// Record stream from the child: kind (1 byte), row (4), column (2), payload length (4), payload.
enum Kind : char {
    Failure = 'F', // row: FailureReason, payload: FreeXL status (int)
    SheetName = 'N',
    Integer = 'I',
    Real = 'R',
    Text = 'S',
    Date = 'D', // payload "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss"
    End = 'Z',
};
enum FailureReason : quint32 {
    OpenFailed,
    Encrypted,
    NoSheet,
    SheetUnreadable,
    TooManyRows,
    TooManyColumns,
    TooManyCells
};
constexpr int headerSize = 11;
constexpr qint64 maxStreamBytes = 256 * 1024 * 1024;

// Buffered writes to the pipe, in plain C for the child process.
class RecordWriter {
public:
    explicit RecordWriter(int fd)
        : m_fd(fd)
    {
    }
    bool put(char kind, quint32 row, quint16 column, const void* payload, quint32 length)
    {
        char header[headerSize];
        header[0] = kind;
        std::memcpy(header + 1, &row, 4);
        std::memcpy(header + 5, &column, 2);
        std::memcpy(header + 7, &length, 4);
        return write(header, headerSize) && write(payload, length);
    }
    bool putText(char kind, quint32 row, quint16 column, const char* text)
    {
        return put(kind, row, column, text, text ? quint32(std::strlen(text)) : 0);
    }
    int fail(FailureReason reason, int status = 0)
    {
        put(Failure, reason, 0, &status, sizeof status);
        flush();
        return 0;
    }
    bool flush()
    {
        const char* from = m_buffer;
        while (m_used > 0) {
            ssize_t written = ::write(m_fd, from, m_used);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            from += written;
            m_used -= size_t(written);
        }
        return true;
    }

private:
    bool write(const void* data, size_t size)
    {
        const char* bytes = static_cast<const char*>(data);
        while (size > 0) {
            if (m_used == sizeof m_buffer && !flush())
                return false;
            size_t part = std::min(size, sizeof m_buffer - m_used);
            std::memcpy(m_buffer + m_used, bytes, part);
            m_used += part;
            bytes += part;
            size -= part;
        }
        return true;
    }

    int m_fd;
    char m_buffer[64 * 1024];
    size_t m_used = 0;
};

// Opens the file and selects its first sheet; 0 or a FailureReason + 1.
int openFirstSheet(
    const char* path, bool metadataOnly, const void** handle, unsigned* rows, unsigned short* columns, int* status)
{
    *status = metadataOnly ? freexl_open_info(path, handle) : freexl_open(path, handle);
    if (*status != FREEXL_OK)
        return OpenFailed + 1;
    unsigned password = 0;
    if (freexl_get_info(*handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
        return Encrypted + 1;
    unsigned sheets = 0;
    if (freexl_get_info(*handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return NoSheet + 1;
    if (freexl_select_active_worksheet(*handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(*handle, rows, columns) != FREEXL_OK)
        return SheetUnreadable + 1;
    if (*rows > unsigned(SheetLimits::maxRows))
        return TooManyRows + 1;
    if (*columns > SheetLimits::maxColumns)
        return TooManyColumns + 1;
    if (qint64(*rows) * *columns > SheetLimits::maxCells)
        return TooManyCells + 1;
    return 0;
}

bool sendCell(RecordWriter& out, const void* handle, unsigned row, unsigned short column)
{
    FreeXL_CellValue cell {};
    if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK)
        return true;
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return out.put(Integer, row, column, &cell.value.int_value, sizeof cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return out.put(Real, row, column, &cell.value.double_value, sizeof cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return out.putText(Text, row, column, cell.value.text_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        return out.putText(Date, row, column, cell.value.text_value);
    default:
        return true;
    }
}

// The child's work. FreeXL sets aside room for every cell of the declared dimensions when it
// opens a file, so the dimensions and the password flag are read first without any cells.
int sendFirstSheet(int fd, const void* context)
{
    const char* path = static_cast<const char*>(context);
    RecordWriter out(fd);
    for (bool metadataOnly : { true, false }) {
        const void* handle = nullptr;
        unsigned rows = 0;
        unsigned short columns = 0;
        int status = 0;
        int failure = openFirstSheet(path, metadataOnly, &handle, &rows, &columns, &status);
        if (failure != 0) {
            if (handle)
                freexl_close(handle);
            return out.fail(FailureReason(failure - 1), status);
        }
        if (!metadataOnly) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(handle, 0, &name) == FREEXL_OK)
                out.putText(SheetName, 0, 0, name);
            for (unsigned row = 0; row < rows; ++row) {
                for (unsigned short column = 0; column < columns; ++column) {
                    if (!sendCell(out, handle, row, column))
                        return 1;
                }
            }
            out.put(End, 0, 0, nullptr, 0);
        }
        freexl_close(handle);
    }
    return out.flush() ? 0 : 1;
}

SheetReadError failureError(const QString& path, quint32 reason, int status)
{
    switch (reason) {
    case OpenFailed:
        if (status == FREEXL_INSUFFICIENT_MEMORY)
            return SheetReadError::tooLarge(path);
        // An encrypted .xlsx is a compound file too, with no workbook stream in it.
        if (status == FREEXL_BIFF_WORKBOOK_NOT_FOUND)
            return SheetReadError::damaged(path, QStringLiteral("没有工作簿，可能是加密的文件"));
        return SheetReadError::notXls(path);
    case Encrypted:
        return SheetReadError::encrypted(path);
    case NoSheet:
        return SheetReadError::damaged(path, QStringLiteral("工作簿中没有工作表"));
    case TooManyRows:
        return SheetReadError::tooManyRows(SheetLimits::maxRows);
    case TooManyColumns:
        return SheetReadError::tooManyColumns(SheetLimits::maxColumns);
    case TooManyCells:
        return SheetReadError::tooManyCells();
    default:
        return SheetReadError::damaged(path, QStringLiteral("工作表无法读取"));
    }
}

QVariant cellOf(char kind, const QByteArray& payload)
{
    switch (kind) {
    case Integer: {
        int value = 0;
        std::memcpy(&value, payload.constData(), std::min<qsizetype>(payload.size(), sizeof value));
        return double(value);
    }
    case Real: {
        double value = 0;
        std::memcpy(&value, payload.constData(), std::min<qsizetype>(payload.size(), sizeof value));
        return value;
    }
    case Date: {
        QDate date = QDate::fromString(QString::fromUtf8(payload.left(10)), QStringLiteral("yyyy-MM-dd"));
        return date.isValid() ? QVariant(date) : QVariant(QString::fromUtf8(payload));
    }
    default:
        return QString::fromUtf8(payload);
    }
}

// Turns the child's records back into cells, enforcing the limits again as it places them.
class RecordReader {
public:
    explicit RecordReader(const QString& path)
        : m_path(path)
    {
    }
    // Handles every whole record at the start of data; returns the bytes used.
    qsizetype take(const QByteArray& data)
    {
        qsizetype at = 0;
        while (!m_complete && data.size() - at >= headerSize) {
            quint32 row = 0;
            quint16 column = 0;
            quint32 length = 0;
            std::memcpy(&row, data.constData() + at + 1, 4);
            std::memcpy(&column, data.constData() + at + 5, 2);
            std::memcpy(&length, data.constData() + at + 7, 4);
            if (data.size() - at - headerSize < qsizetype(length))
                break;
            handle(data[at], row, column, data.mid(at + headerSize, length));
            at += headerSize + length;
        }
        return at;
    }
    bool complete() const
    {
        return m_complete;
    }
    SheetContent finish()
    {
        return m_builder.finish(m_name);
    }

private:
    void handle(char kind, quint32 row, quint16 column, const QByteArray& payload)
    {
        if (kind == Failure) {
            int status = 0;
            std::memcpy(&status, payload.constData(), std::min<qsizetype>(payload.size(), sizeof status));
            throw failureError(m_path, row, status);
        }
        if (kind == End)
            m_complete = true;
        else if (kind == SheetName)
            m_name = QString::fromUtf8(payload);
        else
            m_builder.put(int(row), int(column), cellOf(kind, payload));
    }

    QString m_path;
    SheetBuilder m_builder;
    QString m_name;
    bool m_complete = false;
};

} // namespace

SheetContent XlsReader::readFirstSheet(const QString& path) const
{
    checkFile(path);
    QByteArray encoded = QFile::encodeName(path);
    ChildProcess child(&sendFirstSheet, encoded.constData(), path);
    RecordReader records(path);
    QByteArray pending;
    qint64 received = 0;
    char buffer[64 * 1024];
    while (!records.complete()) {
        qint64 got = child.read(buffer, sizeof buffer);
        if (got == 0)
            break;
        received += got;
        if (received > maxStreamBytes)
            throw SheetReadError::tooLarge(path);
        pending.append(buffer, got);
        pending.remove(0, records.take(pending));
    }
    if (!records.complete())
        throw SheetReadError::damaged(path, QStringLiteral("文件结构异常"));
    return records.finish();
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
