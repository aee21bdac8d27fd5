/*
 * Collects packed rows in memory and, on write(), plays them through a SheetStream that does the
 * file work. The captions fix the column count at construction. write() leaves the rows in place,
 * so the same table can be written again to another path.
 */
#include "sheet/SheetWriter.h"

#include "sheet/SheetStream.h"

SheetWriter::SheetWriter(const QStringList& captions)
    : m_captions(captions)
    , m_widths(captions.size(), 0)
{
}

void SheetWriter::setColumnWidth(int column, int pixels)
{
    if (column >= 0 && column < m_widths.size())
        m_widths[column] = pixels;
}

void SheetWriter::addRow(const QStringList& cells)
{
    SheetRow row;
    row.reserve(m_captions.size() * 16);
    // Missing cells become empty texts here, while the typed overload packs a shorter row that the
    // stream fills up.
    for (qsizetype column = 0; column < m_captions.size(); ++column)
        row.addText(cells.value(column));
    m_rows.append(row);
}

void SheetWriter::addRow(const QList<SheetCell>& cells)
{
    SheetRow row;
    row.reserve(m_captions.size() * 16);
    for (qsizetype column = 0; column < m_captions.size() && column < cells.size(); ++column)
        row.add(cells[column]);
    m_rows.append(row);
}

void SheetWriter::setProgress(Progress progress)
{
    m_progress = std::move(progress);
}

QString SheetWriter::errorString() const
{
    return m_error;
}

bool SheetWriter::write(const QString& path)
{
    m_error.clear();
    SheetStream stream(path, m_captions, m_widths);
    if (!stream.isOpen()) {
        m_error = stream.errorString();
        return false;
    }
    // Packing the workbook at the close takes about a fifth of the time; the cells the rest.
    constexpr int kCellsShare = 80;
    constexpr int kRowsPerReport = 256;
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        // Row 512 of 1024 reports 40. The product comes before the division, since row / size
        // alone would be 0 in integers.
        if (m_progress && row % kRowsPerReport == 0)
            m_progress(int(qint64(row) * kCellsShare / m_rows.size()));
        stream.addRow(m_rows[row]);
    }
    // Also the first report for a table without rows, where the loop and its division never run.
    if (m_progress)
        m_progress(kCellsShare);
    const bool written = stream.finish();
    if (m_progress)
        m_progress(100);
    // Copied out because the stream ends with this call.
    if (!written)
        m_error = stream.errorString();
    return written;
}

void SheetWriter::setMarkSource(MarkSource source)
{
    SheetStream::setMarkSource(std::move(source));
}
