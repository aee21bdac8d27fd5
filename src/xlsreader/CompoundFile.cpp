/*
 * Reads a compound file held in the caller's memory and copies out its streams by name, giving up
 * as soon as a reference leads outside the container. Opening runs in a fixed order because each
 * step needs the one before: header fields, then the FAT, then the directory read through that
 * FAT, then the mini stream, whose start and size stand in the root entry. Streams below 4096
 * bytes come from the mini stream, larger ones from whole sectors. The input is not copied, so the
 * buffer must stay alive for as long as streams are read.
 */
#include "CompoundFile.h"

#include <cstring>

namespace {

constexpr std::uint8_t kMagic[8] = { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::size_t kHeaderFatEntries = 109;
constexpr std::size_t kEntrySize = 128;
constexpr unsigned kMiniShift = 6;
constexpr std::uint32_t kMiniCutoff = 4096;
// Far beyond any workbook the program reads; keeps a forged size from asking for gigabytes.
constexpr std::uint64_t kMaxStream = 256u * 1024 * 1024;

// Put together byte by byte, so it reads little-endian on any host and from any alignment: FE FF
// gives 0xFFFE.
std::uint16_t u16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

std::uint32_t u32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint64_t u64(const std::uint8_t* p)
{
    return std::uint64_t(u32(p)) | std::uint64_t(u32(p + 4)) << 32;
}

char16_t folded(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

// Compares the name's characters up to its first NUL and nothing else: a reader that trusts
// neither the entry's type nor its name length matches an entry this way, so this does too.
bool sameName(const std::uint8_t* entry, const std::u16string& name)
{
    // The name field is 64 bytes, so a name without a NUL ends at character 32.
    std::size_t c = 0;
    for (; c < 32 && u16(entry + 2 * c) != 0; ++c) {
        if (c >= name.size() || folded(char16_t(u16(entry + 2 * c))) != folded(name[c]))
            return false;
    }
    // An entry that is only a prefix fails here: "Work" against "Workbook" stops with c at 4, not
    // 8.
    return c == name.size();
}

void appendTable(const std::uint8_t* from, std::size_t bytes, std::vector<std::uint32_t>& table)
{
    for (std::size_t at = 0; at + 4 <= bytes; at += 4)
        table.push_back(u32(from + at));
}

} // namespace

bool CompoundFile::open(const std::uint8_t* data, std::size_t size)
{
    m_data = data;
    m_size = size;
    // The size test comes first because the fixed header fields, ending with the 109 FAT entries
    // at 0x4C, fill exactly 512 bytes.
    if (size < 512 || std::memcmp(data, kMagic, sizeof kMagic) != 0 || u16(data + 0x1C) != 0xFFFE)
        return false;
    const std::uint16_t major = u16(data + 0x1A);
    m_sectorShift = u16(data + 0x1E);
    if (!((major == 3 && m_sectorShift == 9) || (major == 4 && m_sectorShift == 12)))
        return false;
    if (u16(data + 0x20) != kMiniShift || u32(data + 0x38) != kMiniCutoff)
        return false;
    // Only whole sectors after the header count: a cut-off last sector is not read.
    const std::size_t sectorSize = std::size_t(1) << m_sectorShift;
    // With 4096-byte sectors the header takes a whole sector; a file of 512 to 4095 bytes got this
    // far and would wrap the subtraction below.
    if (size < sectorSize)
        return false;
    m_sectorCount = (size - sectorSize) / sectorSize;
    return loadFat() && loadDirectory() && loadMiniStream();
}

const std::uint8_t* CompoundFile::sector(std::uint32_t index) const
{
    // The header fills the first sector-sized block, hence the + 1: with 512-byte sectors, sector
    // 2 starts at byte 1536.
    return index < m_sectorCount ? m_data + ((std::size_t(index) + 1) << m_sectorShift) : nullptr;
}

bool CompoundFile::loadFat()
{
    const std::size_t sectorSize = std::size_t(1) << m_sectorShift;
    const std::uint32_t fatSectors = u32(m_data + 0x2C);
    // Bounds the FAT by the file's own size before any table grows to match the number.
    if (fatSectors == 0 || fatSectors > m_sectorCount)
        return false;
    std::vector<std::uint32_t> where;
    appendTable(m_data + 0x4C, 4 * kHeaderFatEntries, where);
    // Further FAT sector numbers live in a chain of DIFAT sectors, each ending in the next one's.
    std::uint32_t next = u32(m_data + 0x44);
    const std::uint32_t difatSectors = u32(m_data + 0x48);
    // The header's 109 numbers come first, so this runs only for a larger FAT. A 512-byte block
    // adds 127 numbers, so even a chain that circles stops once fatSectors numbers are collected.
    for (std::uint32_t i = 0; i < difatSectors && where.size() < fatSectors; ++i) {
        const std::uint8_t* block = sector(next);
        if (!block || i > m_sectorCount)
            return false;
        appendTable(block, sectorSize - 4, where);
        next = u32(block + sectorSize - 4);
    }
    if (where.size() < fatSectors)
        return false;
    m_fat.clear();
    for (std::uint32_t i = 0; i < fatSectors; ++i) {
        // Only the first fatSectors numbers are looked up; whatever fills the slots after them is
        // ignored.
        const std::uint8_t* block = sector(where[i]);
        if (!block)
            return false;
        appendTable(block, sectorSize, m_fat);
    }
    return true;
}

// The sectors of a chain: each inside the table and the file, none twice, ended properly.
bool CompoundFile::chain(std::uint32_t first, const std::vector<std::uint32_t>& table, std::size_t limit,
    std::vector<std::uint32_t>& sectors) const
{
    sectors.clear();
    std::vector<bool> seen(table.size(), false);
    // Two bounds are needed because the number indexes the table here and the sectors later, and a
    // table can describe more sectors than exist. Starting at the end mark gives an empty list and
    // success, so callers compare the length themselves.
    for (std::uint32_t at = first; at != kEndOfChain; at = table[at]) {
        if (at >= table.size() || at >= limit || seen[at])
            return false;
        seen[at] = true;
        sectors.push_back(at);
    }
    return true;
}

bool CompoundFile::readChain(std::uint32_t first, std::uint64_t size, std::vector<std::uint8_t>& out) const
{
    std::vector<std::uint32_t> sectors;
    if (size > kMaxStream || !chain(first, m_fat, m_sectorCount, sectors))
        return false;
    const std::size_t sectorSize = std::size_t(1) << m_sectorShift;
    // A chain may be longer than the size but not shorter: 5000 bytes need ten 512-byte sectors,
    // and the resize below cuts the 5120 bytes back.
    if (std::uint64_t(sectors.size()) * sectorSize < size)
        return false;
    out.clear();
    out.reserve(sectors.size() * sectorSize);
    for (std::uint32_t index : sectors) {
        // Not null here, since chain() was given m_sectorCount as its limit.
        const std::uint8_t* block = sector(index);
        out.insert(out.end(), block, block + sectorSize);
    }
    out.resize(std::size_t(size));
    return true;
}

bool CompoundFile::loadDirectory()
{
    std::vector<std::uint32_t> sectors;
    // The directory's length is taken from its chain, so the chain is walked once to count sectors
    // and then read in full. An empty one is refused because the root entry must exist.
    if (!chain(u32(m_data + 0x30), m_fat, m_sectorCount, sectors) || sectors.empty())
        return false;
    if (!readChain(u32(m_data + 0x30), std::uint64_t(sectors.size()) << m_sectorShift, m_directory))
        return false;
    const std::size_t entries = m_directory.size() / kEntrySize;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* entry = m_directory.data() + i * kEntrySize;
        // Names are converted by length even in unused entries.
        const std::uint16_t nameBytes = u16(entry + 0x40);
        if (nameBytes > 64 || nameBytes % 2 != 0)
            return false;
        const std::uint8_t type = entry[0x42];
        if (type == 0)
            continue;
        if (type > 5)
            return false;
        // The links to the left sibling, right sibling and child. They are checked but not
        // followed: readStreams goes through the entries in sequence instead.
        for (std::size_t link : { 0x44, 0x48, 0x4C }) {
            const std::uint32_t to = u32(entry + link);
            if (to != kNoStream && to >= entries)
                return false;
        }
    }
    // The first entry is the root storage; it holds the mini stream.
    return entries > 0 && m_directory[0x42] == 5;
}

bool CompoundFile::loadMiniStream()
{
    m_miniFat.clear();
    m_miniStream.clear();
    const std::uint32_t miniFatSectors = u32(m_data + 0x40);
    // A container without short streams is still valid, so this succeeds with both tables empty.
    if (miniFatSectors == 0)
        return true;
    std::vector<std::uint8_t> bytes;
    if (!readChain(u32(m_data + 0x3C), std::uint64_t(miniFatSectors) << m_sectorShift, bytes))
        return false;
    appendTable(bytes.data(), bytes.size(), m_miniFat);
    const std::uint8_t* root = m_directory.data();
    const std::uint64_t rootSize = m_sectorShift == 9 ? u32(root + 0x78) : u64(root + 0x78);
    return readChain(u32(root + 0x74), rootSize, m_miniStream);
}

bool CompoundFile::readMiniChain(std::uint32_t first, std::uint64_t size, std::vector<std::uint8_t>& out) const
{
    std::vector<std::uint32_t> sectors;
    const std::size_t miniSize = std::size_t(1) << kMiniShift;
    // Only whole 64-byte blocks of the mini stream count: 100 bytes offer one block.
    if (!chain(first, m_miniFat, m_miniStream.size() / miniSize, sectors))
        return false;
    if (std::uint64_t(sectors.size()) * miniSize < size)
        return false;
    out.clear();
    for (std::uint32_t index : sectors) {
        const std::uint8_t* block = m_miniStream.data() + std::size_t(index) * miniSize;
        out.insert(out.end(), block, block + miniSize);
    }
    out.resize(std::size_t(size));
    return true;
}

bool CompoundFile::readStreams(const std::u16string& name, std::vector<std::vector<std::uint8_t>>& streams) const
{
    streams.clear();
    const std::size_t entries = m_directory.size() / kEntrySize;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* entry = m_directory.data() + i * kEntrySize;
        if (!sameName(entry, name))
            continue;
        // Version 3 files keep only 32 bits of size; other bits set there are read by some.
        const std::uint64_t size = u64(entry + 0x78);
        // The name length includes the closing NUL, so "Book" needs 10 bytes. A matching name on
        // anything but a proper stream fails the whole call instead of being skipped, and this
        // covers unused entries too.
        if (entry[0x42] != 2 || u16(entry + 0x40) != 2 * (name.size() + 1) || (m_sectorShift == 9 && size >> 32))
            return false;
        const std::uint32_t first = u32(entry + 0x74);
        streams.emplace_back();
        // The size alone decides the place: 4095 bytes are looked up in the mini stream, 4096 in
        // the sectors.
        if (!(size < kMiniCutoff ? readMiniChain(first, size, streams.back()) : readChain(first, size, streams.back())))
            return false;
    }
    return true;
}
