/*
 * Lists the zip directory once and then finds entries by lower-cased name. The constructor fills
 * m_entries, contains() consults only that, and open() jumps to the stored position and returns a
 * stream on the shared m_zip handle. A stream must therefore be destroyed before the next open()
 * and before the archive itself.
 */
#include "sheet/ZipArchive.h"

#include "sheet/SheetReadError.h"
#include "sheet/SheetReader.h"

#include <QFile>
#include <unzip.h>

namespace {

constexpr int storedMethod = 0;
constexpr int deflatedMethod = 8;

QString key(const QString& name)
{
    return name.toLower();
}

} // namespace

ZipArchive::ZipArchive(const QString& path)
    : m_path(path)
{
    QByteArray encoded = QFile::encodeName(path);
    m_zip = unzOpen64(encoded.constData());
    if (!m_zip)
        throw SheetReadError::notXlsx(path);
    try {
        readDirectory();
    } catch (...) {
        // The destructor does not run when the constructor throws, so the handle is closed here.
        unzClose(m_zip);
        throw;
    }
}

ZipArchive::~ZipArchive()
{
    unzClose(m_zip);
}

void ZipArchive::readDirectory()
{
    unz_global_info64 global {};
    if (unzGetGlobalInfo64(m_zip, &global) != UNZ_OK)
        throw SheetReadError::notXlsx(m_path);
    if (global.number_entry > quint64(SheetLimits::maxZipEntries))
        throw SheetReadError::tooLarge(m_path);
    int status = unzGoToFirstFile(m_zip);
    while (status == UNZ_OK) {
        // The count in the zip's end record may differ from the entries present, so the limit is
        // applied again while listing.
        if (m_entries.size() >= SheetLimits::maxZipEntries)
            throw SheetReadError::tooLarge(m_path);
        unz_file_info64 info {};
        char name[512] = {};
        // Passing one byte less than the buffer keeps the final zero as terminator: a name longer
        // than 511 bytes is cut.
        if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw SheetReadError::notXlsx(m_path);
        unz64_file_pos position {};
        if (unzGetFilePos64(m_zip, &position) != UNZ_OK)
            throw SheetReadError::notXlsx(m_path);
        Entry entry;
        entry.directoryOffset = position.pos_in_zip_directory;
        entry.fileNumber = position.num_of_file;
        entry.declaredSize = info.uncompressed_size;
        entry.encrypted = (info.flag & 1) != 0;
        entry.method = int(info.compression_method);
        // Names that differ only in case share a key, and the later entry replaces the earlier
        // one.
        m_entries.insert(key(QString::fromUtf8(name)), entry);
        status = unzGoToNextFile(m_zip);
    }
    // Reaching the end of the list is the one normal way out of the loop; any other status means a
    // broken directory.
    if (status != UNZ_END_OF_LIST_OF_FILE)
        throw SheetReadError::notXlsx(m_path);
}

bool ZipArchive::contains(const QString& name) const
{
    return m_entries.contains(key(name));
}

std::unique_ptr<ZipEntryStream> ZipArchive::open(const QString& name)
{
    auto found = m_entries.constFind(key(name));
    if (found == m_entries.constEnd())
        throw SheetReadError::damaged(m_path, QStringLiteral("缺少部件 %1").arg(name));
    const Entry& entry = *found;
    if (entry.encrypted)
        throw SheetReadError::encrypted(m_path);
    if (entry.method != storedMethod && entry.method != deflatedMethod)
        throw SheetReadError::damaged(m_path, QStringLiteral("不支持的压缩方式"));
    // Refuses early on the declared size; ZipEntryStream counts the bytes that really come out.
    if (entry.declaredSize > quint64(SheetLimits::maxPartBytes))
        throw SheetReadError::tooLarge(m_path);
    unz64_file_pos position { entry.directoryOffset, entry.fileNumber };
    if (unzGoToFilePos64(m_zip, &position) != UNZ_OK || unzOpenCurrentFile(m_zip) != UNZ_OK)
        throw SheetReadError::damaged(m_path, QStringLiteral("部件 %1 无法打开").arg(name));
    return std::make_unique<ZipEntryStream>(m_zip, m_path);
}
