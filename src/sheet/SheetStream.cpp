/*
 * Turns packed rows into a libxlsxwriter workbook and puts the finished file in place of the
 * target. The constructor sets up the temporary file, the mark, the formats and the caption row;
 * addRow() then decodes one SheetRow per call, and finish() closes, syncs and renames. m_workbook
 * doubles as the state: once it is null, after a failed start or after finish(), addRow() does
 * nothing and finish() returns false.
 */
#include "sheet/SheetStream.h"

#include "base/Money.h"
#include "sheet/SheetCell.h"
#include "sheet/SheetRow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace {

// Flushes a file, or a folder (which makes a rename in it durable), to the disk.
bool flushToDisk(const QString& path)
{
    // A read-only descriptor is enough for fsync(), and a folder cannot be opened for writing.
    int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

// Under a fixed name beside its target: an export that crashed leaves at most that one file,
// unreadable to others, and the next export to the same target takes it over.
bool prepareTemporary(const QString& path)
{
    // O_NOFOLLOW makes the open fail when the temporary name is a symbolic link, so the link's
    // target is not truncated.
    int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // The mode passed to open() counts only when the file is created; a leftover file keeps its
    // old mode until this call.
    bool ownerOnly = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ownerOnly;
}

SheetStream::MarkSource& markSource()
{
    static SheetStream::MarkSource source;
    return source;
}

} // namespace

void SheetStream::setMarkSource(MarkSource source)
{
    markSource() = std::move(source);
}

SheetStream::SheetStream(const QString& path, const QStringList& captions, const QList<int>& widths)
    : m_path(path)
    , m_columns(int(captions.size()))
{
    QFileInfo target(path);
    // For /data/list.xlsx this is /data/.list.xlsx.tmp. It must stay in the target's folder,
    // because rename() does not work across file systems.
    m_temporary = target.dir().filePath(QStringLiteral(".%1.tmp").arg(target.fileName()));
    if (!prepareTemporary(m_temporary)) {
        fail({});
        return;
    }
    m_workbook = workbook_new(QFile::encodeName(m_temporary).constData());
    if (!m_workbook) {
        fail({});
        QFile::remove(m_temporary);
        return;
    }
    m_sheet = workbook_add_worksheet(m_workbook, nullptr);
    const QString mark = markSource() ? markSource()() : QString();
    if (!mark.isEmpty()) {
        m_markText = mark.toUtf8();
        // In a footer & starts a control code: &L opens the left section, and && prints one &. A
        // mark "R&D" becomes "&LR&&D". The cut comes after the doubling, so the added characters
        // count towards the 250.
        m_footer
            = (QStringLiteral("&L") + QString(mark).replace(QLatin1Char('&'), QStringLiteral("&&"))).left(250).toUtf8();
        lxw_doc_properties properties {};
        properties.comments = m_markText.data();
        workbook_set_properties(m_workbook, &properties);
        worksheet_set_footer(m_sheet, m_footer.constData());
    }
    lxw_format* caption = workbook_add_format(m_workbook);
    format_set_bold(caption);
    format_set_border(caption, LXW_BORDER_THIN);
    m_cell = workbook_add_format(m_workbook);
    format_set_border(m_cell, LXW_BORDER_THIN);
    m_date = workbook_add_format(m_workbook);
    format_set_border(m_date, LXW_BORDER_THIN);
    format_set_num_format(m_date, "yyyy-mm-dd");
    m_money = workbook_add_format(m_workbook);
    format_set_border(m_money, LXW_BORDER_THIN);
    // At least two decimals and at most four: 12.5 shows as 12.50, 12.3456 in full.
    format_set_num_format(m_money, "0.00##");
    for (int column = 0; column < m_columns; ++column) {
        worksheet_write_string(m_sheet, 0, lxw_col_t(column), captions[column].toUtf8().constData(), caption);
        // value() gives 0 past the end of the list, so a short widths list leaves the remaining
        // columns at the default.
        const int width = widths.value(column);
        if (width > 0)
            worksheet_set_column_pixels(m_sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr);
    }
}

SheetStream::~SheetStream()
{
    abandon();
}

bool SheetStream::isOpen() const
{
    return m_workbook;
}

QString SheetStream::errorString() const
{
    return m_error;
}

void SheetStream::fail(const QString& reason)
{
    const QString file = QDir::toNativeSeparators(m_path);
    // The two-argument arg() fills both places in one pass, so a "%2" within the file name stays
    // as it is.
    m_error = reason.isEmpty() ? QStringLiteral("无法写入文件“%1”。").arg(file)
                               : QStringLiteral("无法写入文件“%1”：%2").arg(file, reason);
}

void SheetStream::abandon()
{
    if (!m_workbook)
        return;
    // Closing is what frees the library's memory, and it also writes the file, so the removal has
    // to come after it.
    workbook_close(m_workbook);
    m_workbook = nullptr;
    QFile::remove(m_temporary);
}

void SheetStream::addRow(const SheetRow& row)
{
    if (!m_workbook)
        return;
    const lxw_row_t at = m_row++;
    const char* p = row.bytes().constData();
    // Bounds the walk by both counts: the bytes hold no end mark, and cells past the last caption
    // are not read.
    const int packed = std::min(row.cellCount(), m_columns);
    for (int column = 0; column < packed; ++column) {
        const auto kind = SheetCell::Kind(*p++);
        const auto col = lxw_col_t(column);
        switch (kind) {
        case SheetCell::Kind::Date: {
            qint32 parts[3];
            // The payload may start at an odd address, so it is copied out rather than read
            // through a cast pointer.
            std::memcpy(parts, p, sizeof parts);
            lxw_datetime when { parts[0], parts[1], parts[2], 0, 0, 0 };
            worksheet_write_datetime(m_sheet, at, col, &when, m_date);
            p += sizeof parts;
            continue;
        }
        case SheetCell::Kind::Number: {
            double number;
            std::memcpy(&number, p, sizeof number);
            worksheet_write_number(m_sheet, at, col, number, m_cell);
            p += sizeof number;
            continue;
        }
        case SheetCell::Kind::Money: {
            qint64 units;
            std::memcpy(&units, p, sizeof units);
            worksheet_write_number(m_sheet, at, col, Money::toDouble(units), m_money);
            p += sizeof units;
            continue;
        }
        case SheetCell::Kind::Empty:
            // A blank cell is written for its format alone; skipping it would leave a gap in the
            // borders.
            worksheet_write_blank(m_sheet, at, col, m_cell);
            continue;
        case SheetCell::Kind::Text:
            break;
        }
        // The packed text already ends in a zero byte, so it is passed in place; the extra 1 steps
        // over that byte.
        worksheet_write_string(m_sheet, at, col, p, m_cell);
        p += std::strlen(p) + 1;
    }
    for (int column = packed; column < m_columns; ++column)
        worksheet_write_string(m_sheet, at, lxw_col_t(column), "", m_cell);
}

bool SheetStream::finish()
{
    if (!m_workbook)
        return false;
    lxw_workbook* workbook = m_workbook;
    // Cleared before the close, which frees the workbook even when it fails; otherwise the
    // destructor would close it a second time.
    m_workbook = nullptr;
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        fail(QString::fromUtf8(lxw_strerror(result)));
        QFile::remove(m_temporary);
        return false;
    }
    // The bytes reach the disk before the name does, so a crash leaves the old file or the
    // whole new one; rename() replaces an existing file in one step.
    if (!flushToDisk(m_temporary)
        || std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_path).constData()) != 0) {
        fail({});
        QFile::remove(m_temporary);
        return false;
    }
    // The result is not checked: the new file already stands under its final name, so the export
    // counts as done.
    flushToDisk(QFileInfo(m_path).absolutePath());
    return true;
}
