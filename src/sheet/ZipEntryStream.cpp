/*
 * Unpacks the handle's current entry until minizip reports no more bytes, then closes it in
 * finish(), where the checksum result is examined. A stream dropped earlier is closed by the
 * destructor, which ignores that result.
 */
#include "sheet/ZipEntryStream.h"

#include "sheet/SheetReadError.h"
#include "sheet/SheetReader.h"

#include <unzip.h>

namespace {
constexpr int chunkSize = 64 * 1024;
}

ZipEntryStream::ZipEntryStream(void* zip, const QString& archivePath)
    : m_zip(zip)
    , m_archivePath(archivePath)
{
}

ZipEntryStream::~ZipEntryStream()
{
    if (m_open)
        unzCloseCurrentFile(m_zip);
}

QByteArray ZipEntryStream::readChunk()
{
    if (m_atEnd)
        return {};
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    int got = unzReadCurrentFile(m_zip, chunk.data(), unsigned(chunk.size()));
    if (got < 0)
        throw SheetReadError::damaged(m_archivePath, QStringLiteral("压缩数据无法解开"));
    if (got == 0) {
        finish();
        return {};
    }
    // Counted after unpacking, so at most one 64 KiB chunk goes beyond the limit.
    m_total += got;
    if (m_total > SheetLimits::maxPartBytes)
        throw SheetReadError::tooLarge(m_archivePath);
    chunk.truncate(got);
    return chunk;
}

bool ZipEntryStream::atEnd() const
{
    return m_atEnd;
}

void ZipEntryStream::finish()
{
    m_atEnd = true;
    // Cleared before closing, so the destructor does not close again if this throws.
    m_open = false;
    // The checksum is verified only here, once all of the entry has come out.
    if (unzCloseCurrentFile(m_zip) != UNZ_OK)
        throw SheetReadError::damaged(m_archivePath, QStringLiteral("压缩数据校验失败"));
}
