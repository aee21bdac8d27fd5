/*
 * Checks a BIFF5 or BIFF8 workbook stream held in memory and reports whether its record lengths,
 * string sizes, cell positions and sheet offsets agree. isSound first cuts the stream into records
 * that point into the stream's bytes, then goes through them in order. One State carries what
 * earlier records declared, so the shared strings, the XF records and a sheet's DIMENSION must
 * come before the cells that rely on them. SstWalk follows the shared strings over CONTINUE
 * records. A last pass follows each BOUNDSHEET offset and can hand back the first sheet's declared
 * size.
 */
#include "BiffCheck.h"

#include <set>

namespace {

enum RecordType : std::uint16_t {
    Formula = 0x0006,
    DateMode = 0x0022,
    CodePage = 0x0042,
    Continue = 0x003C,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    RString = 0x00D6,
    Xf = 0x00E0,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    Dimension = 0x0200,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    Rk = 0x027E,
    Format = 0x041E,
    Bof = 0x0809,
    Eof = 0x000A,
};

constexpr std::size_t kMaxRecord = 8224;

std::uint16_t u16(const std::uint8_t* p)
{
    // Low byte first, whatever the machine's own order: the bytes 09 08 give 0x0809.
    return std::uint16_t(p[0] | p[1] << 8);
}

std::uint32_t u32(const std::uint8_t* p)
{
    return std::uint32_t(u16(p)) | std::uint32_t(u16(p + 2)) << 16;
}

// A view of one record: data points just past its 4-byte header into the stream, so the stream
// must outlive it and must not be resized.
struct Record {
    std::uint16_t type;
    const std::uint8_t* data;
    std::size_t length;
};

// The string fields FreeXL converts: a character count of countBytes, then (BIFF8) a flags
// byte, then the characters, which must end inside the record.
bool stringFits(const Record& r, std::size_t at, std::size_t countBytes, bool biff8)
{
    if (at + countBytes + (biff8 ? 1 : 0) > r.length)
        return false;
    const std::size_t count = countBytes == 1 ? r.data[at] : u16(r.data + at);
    at += countBytes;
    std::size_t width = 1;
    if (biff8) {
        const std::uint8_t flags = r.data[at++];
        width = (flags & 0x01) ? 2 : 1;
        if (flags & 0x08)
            at += 2;
        if (flags & 0x04)
            at += 4;
    }
    // With at = 6, countBytes = 1 and 5 two-byte BIFF8 characters without optional fields, the
    // text starts at 8 and ends at 18, so the record needs at least 18 bytes.
    return at + count * width <= r.length;
}

// The shared string table: cstUnique strings spread over the SST record and its CONTINUE
// records, where characters cut by a record boundary go on after a fresh flags byte.
class SstWalk {
public:
    explicit SstWalk(std::vector<Record> parts)
        : m_parts(std::move(parts))
    {
    }

    bool walk(std::uint32_t strings)
    {
        std::size_t total = 0;
        for (const Record& part : m_parts)
            total += part.length;
        // A string takes at least 3 bytes, a 2-byte count and a flags byte, so 1000 strings in
        // fewer than 3000 bytes are refused before the loop starts.
        if (std::size_t(strings) * 3 > total)
            return false;
        for (std::uint32_t i = 0; i < strings; ++i) {
            if (!oneString())
                return false;
        }
        return true;
    }

private:
    bool oneString()
    {
        if (m_at == m_parts[m_part].length && !nextPart())
            return false;
        const Record& part = m_parts[m_part];
        if (m_at + 3 > part.length)
            return false;
        std::size_t count = u16(part.data + m_at);
        const std::uint8_t flags = part.data[m_at + 2];
        m_at += 3;
        // Counts the bytes after the characters: 4 for each formatting run, plus the phonetic
        // block, whose size is stored directly.
        std::size_t extra = 0;
        if (flags & 0x08) {
            if (m_at + 2 > part.length)
                return false;
            extra += 4 * std::size_t(u16(part.data + m_at));
            m_at += 2;
        }
        if (flags & 0x04) {
            if (m_at + 4 > part.length)
                return false;
            extra += u32(part.data + m_at);
            m_at += 4;
        }
        std::size_t width = (flags & 0x01) ? 2 : 1;
        while (count > 0) {
            if (m_at == m_parts[m_part].length) {
                if (!nextPart() || m_parts[m_part].length < 1)
                    return false;
                // The fresh flags byte may change the width, so a string can begin with one-byte
                // characters and go on with two-byte ones.
                width = (m_parts[m_part].data[0] & 0x01) ? 2 : 1;
                m_at = 1;
            }
            // Only whole characters count: 7 bytes left hold 3 two-byte characters, and if more
            // are due, the odd byte gives room 0 and the string is refused.
            const std::size_t room = (m_parts[m_part].length - m_at) / width;
            if (room == 0)
                return false;
            const std::size_t take = count < room ? count : room;
            m_at += take * width;
            count -= take;
        }
        return skip(extra);
    }

    bool skip(std::size_t bytes)
    {
        // Trailing data goes on in the next record without a flags byte, so it resumes at offset
        // 0; empty records are passed over.
        while (bytes > 0) {
            if (m_at == m_parts[m_part].length && !nextPart())
                return false;
            const std::size_t room = m_parts[m_part].length - m_at;
            const std::size_t take = bytes < room ? bytes : room;
            m_at += take;
            bytes -= take;
        }
        return true;
    }

    bool nextPart()
    {
        if (m_part + 1 >= m_parts.size())
            return false;
        ++m_part;
        m_at = 0;
        return true;
    }

    std::vector<Record> m_parts;
    std::size_t m_part = 0;
    // The first record opens with two 4-byte counts, so the strings start at 8; the caller must
    // have checked that length.
    std::size_t m_at = 8;
};

// What the walk knows about the substream it is in.
struct State {
    bool biff8 = true;
    std::uint32_t sstStrings = 0;
    bool sstSeen = false;
    std::uint32_t formats = 0;
    bool dimensions = false;
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
};

bool cellFits(const State& s, std::uint32_t row, std::uint32_t column, std::uint16_t xf)
{
    // The limits are exclusive: with rows = 10, rows 0 to 9 pass. Before a DIMENSION record no
    // cell passes.
    return s.dimensions && row < s.rows && column < s.columns && xf < s.formats;
}

bool checkCell(const Record& r, State& s, std::size_t minimum)
{
    // The length test comes first because row, column and format index are read from the first 6
    // bytes; minimum must therefore be at least 6.
    return r.length >= minimum && cellFits(s, u16(r.data), u16(r.data + 2), u16(r.data + 4));
}

// Several cells in one record: first column, then one entry per cell, then the last column.
bool checkRun(const Record& r, State& s, std::size_t entry, std::size_t xfAt)
{
    // Row, first and last column take 6 bytes, so a MulRk record of 24 bytes has (24 - 6) / 6 = 3
    // cells; with first = 2, last must be 4.
    if (r.length < 6 + entry || (r.length - 6) % entry != 0)
        return false;
    const std::uint16_t first = u16(r.data + 2);
    const std::uint16_t last = u16(r.data + r.length - 2);
    const std::size_t cells = (r.length - 6) / entry;
    if (last < first || std::size_t(last - first + 1) != cells)
        return false;
    for (std::size_t i = 0; i < cells; ++i) {
        if (!cellFits(s, u16(r.data), first + i, u16(r.data + 4 + i * entry + xfAt)))
            return false;
    }
    return true;
}

bool checkDimension(const Record& r, State& s)
{
    if (r.length < (s.biff8 ? 14u : 10u))
        return false;
    s.dimensions = true;
    if (s.biff8) {
        s.rows = u32(r.data + 4);
        s.columns = u16(r.data + 10);
    } else {
        s.rows = u16(r.data + 2);
        s.columns = u16(r.data + 6);
    }
    return true;
}

bool checkRecord(const Record& r, State& s)
{
    switch (r.type) {
    case Bof:
        s.dimensions = false;
        return r.length >= 8;
    case BoundSheet:
        return r.length >= 6 && stringFits(r, 6, 1, s.biff8);
    case Format:
        return s.biff8 ? stringFits(r, 2, 2, true) : stringFits(r, 2, 1, false);
    case Xf:
        ++s.formats;
        return r.length >= (s.biff8 ? 20u : 16u);
    case CodePage:
    case DateMode:
        return r.length >= 2;
    case Dimension:
        // A sheet declares its size once; FreeXL loses the cells it set aside for a first one.
        return !s.dimensions && checkDimension(r, s);
    case Number:
        return checkCell(r, s, 14);
    case Rk:
        return checkCell(r, s, 10);
    case BoolErr:
        return checkCell(r, s, 8);
    case Blank:
        return checkCell(r, s, 6);
    case Formula:
        return checkCell(r, s, 20);
    case LabelSst:
        return checkCell(r, s, 10) && s.sstSeen && u32(r.data + 6) < s.sstStrings;
    case Label:
    case RString:
        return checkCell(r, s, 8) && stringFits(r, 6, 2, s.biff8);
    case String:
        return stringFits(r, 0, 2, s.biff8);
    case MulRk:
        return checkRun(r, s, 6, 0);
    case MulBlank:
        return checkRun(r, s, 2, 0);
    default:
        return true;
    }
}

bool splitRecords(const std::vector<std::uint8_t>& stream, std::vector<Record>& records, std::set<std::size_t>& starts)
{
    std::size_t at = 0;
    while (at < stream.size()) {
        if (at + 4 > stream.size())
            return false;
        const std::size_t length = u16(stream.data() + at + 2);
        // A record must end inside the stream. Zero padding passes as empty records of type 0 when
        // its length is a multiple of 4.
        if (length > kMaxRecord || at + 4 + length > stream.size())
            return false;
        starts.insert(at);
        records.push_back({ u16(stream.data() + at), stream.data() + at + 4, length });
        at += 4 + length;
    }
    return !records.empty();
}

// The DIMENSION record of the substream that begins at offset (a sheet's BOF), if any.
BiffCheck::SheetSize declaredSize(
    const std::vector<Record>& records, const std::uint8_t* begin, std::size_t offset, bool biff8)
{
    std::size_t i = 0;
    while (i < records.size() && std::size_t(records[i].data - 4 - begin) != offset)
        ++i;
    for (++i; i < records.size() && records[i].type != Eof && records[i].type != Bof; ++i) {
        State state;
        state.biff8 = biff8;
        if (records[i].type == Dimension && checkDimension(records[i], state))
            return { state.rows, state.columns };
    }
    return {};
}

} // namespace

bool BiffCheck::isSound(const std::vector<std::uint8_t>& stream, SheetSize* firstSheet)
{
    std::vector<Record> records;
    std::set<std::size_t> starts;
    if (!splitRecords(stream, records, starts))
        return false;
    const Record& bof = records.front();
    if (bof.type != Bof || bof.length < 8)
        return false;
    const std::uint16_t version = u16(bof.data);
    if (version != 0x0600 && version != 0x0500)
        return false;
    State state;
    state.biff8 = version == 0x0600;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if (r.type == Sst) {
            if (r.length < 8 || state.sstSeen)
                return false;
            std::vector<Record> parts { r };
            // Only the CONTINUE records directly after the SST belong to it; the outer loop still
            // visits them later, where checkRecord lets them pass.
            for (std::size_t j = i + 1; j < records.size() && records[j].type == Continue; ++j)
                parts.push_back(records[j]);
            state.sstSeen = true;
            state.sstStrings = u32(r.data + 4);
            if (!SstWalk(parts).walk(state.sstStrings))
                return false;
            continue;
        }
        // The offset must hit the start of a record; the second loop relies on this when it reads
        // a header there.
        if (r.type == BoundSheet && (r.length < 4 || !starts.count(u32(r.data))))
            return false;
        if (!checkRecord(r, state))
            return false;
    }
    // Each sheet FreeXL may jump to starts with a BOF of the same version.
    bool first = true;
    for (const Record& r : records) {
        if (r.type != BoundSheet)
            continue;
        const std::uint8_t* at = stream.data() + u32(r.data);
        // The body length is tested before the version at offset 4 is read.
        if (u16(at) != Bof || u16(at + 2) < 8 || u16(at + 4) != version)
            return false;
        // firstSheet may be null. It is filled before the later sheets are checked, so its value
        // counts only when the result is true.
        if (first && firstSheet)
            *firstSheet = declaredSize(records, stream.data(), u32(r.data), state.biff8);
        first = false;
    }
    return true;
}
