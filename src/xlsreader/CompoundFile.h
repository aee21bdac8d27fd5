#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A strict reader of the compound file container around a .xls workbook. It accepts only a
// container whose every sector reference, chain and directory entry it follows stays inside
// the file, so that nothing built on its verdict reads past the bytes it was given.
class CompoundFile {
public:
    // False when the container is damaged anywhere on the way to the named stream.
    bool open(const std::uint8_t* data, std::size_t size);
    // Every stream of that name (compared as the container does, ignoring ASCII case), wherever
    // it is filed; false when one of them is damaged. None found leaves streams empty.
    bool readStreams(const std::u16string& name, std::vector<std::vector<std::uint8_t>>& streams) const;

private:
    bool loadFat();
    bool loadDirectory();
    bool loadMiniStream();
    bool chain(std::uint32_t first, const std::vector<std::uint32_t>& table, std::size_t limit,
        std::vector<std::uint32_t>& sectors) const;
    bool readChain(std::uint32_t first, std::uint64_t size, std::vector<std::uint8_t>& out) const;
    bool readMiniChain(std::uint32_t first, std::uint64_t size, std::vector<std::uint8_t>& out) const;
    const std::uint8_t* sector(std::uint32_t index) const;

    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    unsigned m_sectorShift = 9;
    std::size_t m_sectorCount = 0;
    std::vector<std::uint32_t> m_fat;
    std::vector<std::uint32_t> m_miniFat;
    std::vector<std::uint8_t> m_directory;
    std::vector<std::uint8_t> m_miniStream;
};
