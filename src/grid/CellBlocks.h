#pragma once

#include <QByteArrayView>
#include <memory>
#include <vector>

// The packed cells of a list's rows (PackedCells), copied one after another into large blocks:
// a hundred thousand rows then cost their bytes and a view each, with no allocation of their
// own and no gaps left between them by the engine's pages read and given back meanwhile.
class CellBlocks {
public:
    // Copies the cells into the blocks; the view stays valid until clear().
    QByteArrayView keep(QByteArrayView cells);
    void clear();

    static constexpr qsizetype kBlockSize = 1 << 20;

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    qsizetype m_used = 0; // bytes taken in the last block
    qsizetype m_size = 0; // the last block's size
};
