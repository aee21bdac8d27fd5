#include "grid/CellBlocks.h"

#include <algorithm>
#include <cstring>

QByteArrayView CellBlocks::keep(QByteArrayView cells)
{
    if (cells.isEmpty())
        return {};
    if (m_blocks.empty() || m_size - m_used < cells.size()) {
        // A row longer than a block gets a block of its own size.
        m_size = std::max(kBlockSize, cells.size());
        m_blocks.push_back(std::unique_ptr<char[]>(new char[size_t(m_size)])); // pages untouched until used
        m_used = 0;
    }
    char* place = m_blocks.back().get() + m_used;
    std::memcpy(place, cells.data(), size_t(cells.size()));
    m_used += cells.size();
    return { place, cells.size() };
}

void CellBlocks::clear()
{
    m_blocks.clear();
    m_used = 0;
    m_size = 0;
}
