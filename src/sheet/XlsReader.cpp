/*
 * Reads an .xls file by having a separate program parse it and turning the records from its pipe
 * into a sheet. checkFile() first refuses files that are too large or start with the wrong bytes.
 * The program's output then gathers in a buffer, from which RecordReader takes whole records and
 * places their cells in a SheetBuilder. Only an End record makes the result count: a stream that
 * stops earlier, as after a crash, is an error and not a short sheet.
 */
#include "sheet/XlsReader.h"

#include "sheet/ReaderProcess.h"
#include "sheet/SheetBuilder.h"
#include "sheet/SheetReadError.h"
#include "sheet/XlsRecordFormat.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <freexl.h>

using namespace XlsRecordFormat;

namespace {

const QByteArray zipMagic("PK\x03\x04", 4);
const QByteArray compoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
// Caps the whole stream, since the cell limits say nothing about how long a text may be.
constexpr qint64 maxStreamBytes = 256 * 1024 * 1024;
const QString kProgramName = QStringLiteral("xlsreader");

// The reader program links no Qt and so has its own copy of the bounds; the build stops when one
// copy is changed alone.
static_assert(XlsRecordFormat::maxRows == unsigned(SheetLimits::maxRows));
static_assert(XlsRecordFormat::maxColumns == unsigned(SheetLimits::maxColumns));
static_assert(XlsRecordFormat::maxCells == SheetLimits::maxCells);

SheetReadError failureError(const QString& path, quint32 reason, int status)
{
    // The reason is a raw number from the stream: SheetUnreadable and values outside the enum both
    // end in the default branch.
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
        // Copies no more than the payload holds; a short one leaves the remaining bytes zero.
        std::memcpy(&value, payload.constData(), std::min<qsizetype>(payload.size(), sizeof value));
        // Cells know double as their one number type, so integers are widened.
        return double(value);
    }
    case Real: {
        double value = 0;
        std::memcpy(&value, payload.constData(), std::min<qsizetype>(payload.size(), sizeof value));
        return value;
    }
    case Date: {
        // The first ten characters are the day: "2024-03-05 14:30:00" gives 2024-03-05. A day that
        // does not exist, such as 2024-02-30, stays as the full text.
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
        // Bytes after an End record are left unread.
        while (!m_complete && data.size() - at >= headerSize) {
            quint32 row = 0;
            quint16 column = 0;
            quint32 length = 0;
            // The packed fields start at offsets 1, 5 and 7, where a direct read could be
            // misaligned, so they are copied out.
            std::memcpy(&row, data.constData() + at + 1, 4);
            std::memcpy(&column, data.constData() + at + 5, 2);
            std::memcpy(&length, data.constData() + at + 7, 4);
            // The record stays in the buffer, header included, until its payload is complete: with
            // length 20, 30 bytes are not enough and 31 are.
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
        // A row number beyond the int range turns negative in the cast below, and put() refuses it
        // like one past the limit.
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
    // Runs before the search for the program, so a bad file is named as such even where the
    // program is absent.
    checkFile(path);
    QString program = readerProgram();
    if (program.isEmpty())
        throw SheetReadError::readerMissing();
    ReaderProcess child(program, path);
    RecordReader records(path);
    QByteArray pending;
    qint64 received = 0;
    char buffer[64 * 1024];
    while (!records.complete()) {
        qint64 got = child.read(buffer, sizeof buffer);
        if (got == 0)
            break;
        received += got;
        // Checked before the append, so the buffer does not take in the bytes that pass the cap.
        if (received > maxStreamBytes)
            throw SheetReadError::tooLarge(path);
        pending.append(buffer, got);
        // What remains is a record cut off by the end of this read; the next read continues it.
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
    // A file shorter than the signature, an empty one included, matches neither test and is
    // reported as no .xls file.
    QByteArray start = file.read(compoundFileMagic.size());
    if (start.startsWith(zipMagic))
        throw SheetReadError::xlsxInsteadOfXls(path);
    if (!start.startsWith(compoundFileMagic))
        throw SheetReadError::notXls(path);
}

QString XlsReader::readerProgram()
{
    // Beside the program (the build's program folder, tests), or where the install puts it.
    QDir folder(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
        { folder.filePath(kProgramName), folder.filePath(QStringLiteral("../lib/chengchuan/") + kProgramName) }) {
        QFileInfo info(candidate);
        // A folder of that name or a file without execute permission is passed over. The returned
        // path is absolute, with links and ".." resolved.
        if (info.isFile() && info.isExecutable())
            return info.canonicalFilePath();
    }
    return {};
}
