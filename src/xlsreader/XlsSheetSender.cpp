#include "XlsSheetSender.h"

#include "BiffCheck.h"
#include "CompoundFile.h"
#include "sheet/XlsRecordFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <freexl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace XlsRecordFormat;

namespace {

// Buffered writes to the pipe.
class RecordWriter {
public:
    // The descriptor stays the caller's; the writer does not close it.
    explicit RecordWriter(int fd)
        : m_fd(fd)
    {
    }
    // The fields are packed without padding: kind at 0, row at 1, column at 5, length at 7. They
    // are copied in the host's byte order, so the receiver must use the same. A null payload is
    // fine with length 0, as nothing is then copied.
    bool put(char kind, std::uint32_t row, std::uint16_t column, const void* payload, std::uint32_t length)
    {
        char header[headerSize];
        header[0] = kind;
        std::memcpy(header + 1, &row, 4);
        std::memcpy(header + 5, &column, 2);
        std::memcpy(header + 7, &length, 4);
        return write(header, headerSize) && write(payload, length);
    }
    bool putText(char kind, std::uint32_t row, std::uint16_t column, const char* text)
    {
        return put(kind, row, column, text, text ? std::uint32_t(std::strlen(text)) : 0);
    }
    // The reason travels in the row field and the FreeXL status as the payload. The 0 becomes the
    // exit code: the receiver learns of the failure from the record.
    int fail(FailureReason reason, int status = 0)
    {
        put(Failure, reason, 0, &status, sizeof status);
        flush();
        return 0;
    }
    bool flush()
    {
        const char* from = m_buffer;
        // A pipe may take only part of the data, so this goes on from where the last write
        // stopped.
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
        // A payload may exceed the buffer: from an empty buffer, 100000 bytes go as 65536, a
        // flush, and 34464 left waiting.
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

constexpr off_t kMaxFileBytes = off_t(256) * 1024 * 1024;

// Through stdio, as FreeXL reads it: in the reader program fopen serves the input only.
bool readWhole(const char* path, std::vector<std::uint8_t>& bytes)
{
    FILE* stream = std::fopen(path, "rb");
    if (!stream)
        return false;
    const int fd = fileno(stream);
    struct stat info { };
    bool read = fstat(fd, &info) == 0 && info.st_size <= kMaxFileBytes;
    if (read) {
        bytes.resize(std::size_t(info.st_size));
        std::size_t got = 0;
        while (read && got < bytes.size()) {
            ssize_t part = pread(fd, bytes.data() + got, bytes.size() - got, off_t(got));
            if (part < 0 && errno == EINTR)
                continue;
            read = part > 0;
            got += read ? std::size_t(part) : 0;
        }
    }
    std::fclose(stream);
    return read;
}

// The reader's bounds on a sheet, before FreeXL sets aside room for its cells: 0 when the
// sheet keeps within them, else the FailureReason + 1 to report.
int sizeFailure(unsigned rows, unsigned columns)
{
    if (rows > maxRows)
        return TooManyRows + 1;
    if (columns > maxColumns)
        return TooManyColumns + 1;
    if ((long long)rows * columns > maxCells)
        return TooManyCells + 1;
    return 0;
}

// FreeXL trusts the lengths written inside the file, and fuzzing finds files that make it read
// past its buffers. It only gets to see files whose container and workbook records have been
// walked here first, strictly, and whose first sheet declares no more rows and columns than
// the reader takes (FreeXL itself loses memory over larger ones). 0 when sound, else the
// FailureReason + 1 to report.
int structureFailure(const char* path)
{
    std::vector<std::uint8_t> bytes;
    CompoundFile file;
    if (!readWhole(path, bytes) || !file.open(bytes.data(), bytes.size()))
        return OpenFailed + 1;
    for (const std::u16string& name : { std::u16string(u"Workbook"), std::u16string(u"Book") }) {
        std::vector<std::vector<std::uint8_t>> streams;
        if (!file.readStreams(name, streams))
            return OpenFailed + 1;
        for (const std::vector<std::uint8_t>& stream : streams) {
            BiffCheck::SheetSize firstSheet;
            if (!BiffCheck::isSound(stream, &firstSheet))
                return SheetUnreadable + 1;
            if (int failure = sizeFailure(firstSheet.rows, firstSheet.columns))
                return failure;
        }
    }
    return 0;
}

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
    return sizeFailure(*rows, *columns);
}

bool sendCell(RecordWriter& out, const void* handle, unsigned row, unsigned short column)
{
    FreeXL_CellValue cell {};
    // A cell that cannot be read is skipped. False is kept for a failed write, which ends the
    // whole transfer.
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
    // Dates arrive as text like the cases above; the separate kind lets the receiver tell them
    // apart. A bare time goes out as plain Text.
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        return out.putText(Date, row, column, cell.value.text_value);
    default:
        return true;
    }
}

} // namespace

// FreeXL sets aside room for every cell of the declared dimensions when it opens a file, so
// the dimensions and the password flag are read first without any cells.
int sendXlsFirstSheet(int fd, const char* path)
{
    RecordWriter out(fd);
    if (int failure = structureFailure(path))
        return out.fail(FailureReason(failure - 1), beforeParser);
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
