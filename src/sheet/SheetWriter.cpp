#include "sheet/SheetWriter.h"

#include "base/Money.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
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
    int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

// The workbook is written under a fixed name beside its target, made owner-only before the first
// byte (the rows are personnel data): an export that crashed leaves at most that one file,
// unreadable to others, and the next export to the same target takes it over.
bool prepareTemporary(const QString& path)
{
    int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool ownerOnly = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ownerOnly;
}

// A packed cell: its kind in one byte, then its value.
void packText(QByteArray& row, const QString& text)
{
    // The sheet takes C strings: a text ends at its first zero character.
    QStringView shown(text);
    if (qsizetype end = shown.indexOf(QChar(0)); end >= 0)
        shown.truncate(end);
    // Encoded straight into the row, without a temporary byte string per cell.
    static thread_local QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const qsizetype start = row.size();
    row.resize(start + 1 + utf8.requiredSpace(shown.size()) + 1);
    char* p = row.data() + start;
    *p++ = char(SheetCell::Kind::Text);
    p = utf8.appendToBuffer(p, shown);
    *p++ = '\0';
    row.truncate(p - row.constData());
}

void pack(QByteArray& row, const SheetCell& cell)
{
    switch (cell.kind()) {
    case SheetCell::Kind::Text:
        packText(row, cell.textValue());
        return;
    case SheetCell::Kind::Date: {
        const QDate day = cell.dateValue();
        const qint32 parts[3] = { day.year(), day.month(), day.day() };
        row.append(char(SheetCell::Kind::Date));
        row.append(reinterpret_cast<const char*>(parts), sizeof parts);
        return;
    }
    case SheetCell::Kind::Number: {
        const double number = cell.numberValue();
        row.append(char(SheetCell::Kind::Number));
        row.append(reinterpret_cast<const char*>(&number), sizeof number);
        return;
    }
    case SheetCell::Kind::Money: {
        const qint64 units = cell.moneyUnits();
        row.append(char(SheetCell::Kind::Money));
        row.append(reinterpret_cast<const char*>(&units), sizeof units);
        return;
    }
    case SheetCell::Kind::Empty:
        row.append(char(SheetCell::Kind::Empty));
        return;
    }
}

struct Formats {
    lxw_format* cell;
    lxw_format* date;
    lxw_format* money;
};

// Writes the cell at p and returns the position after it.
const char* writeCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const char* p, const Formats& formats)
{
    const auto kind = SheetCell::Kind(*p++);
    switch (kind) {
    case SheetCell::Kind::Date: {
        qint32 parts[3];
        std::memcpy(parts, p, sizeof parts);
        lxw_datetime when { parts[0], parts[1], parts[2], 0, 0, 0 };
        worksheet_write_datetime(sheet, row, column, &when, formats.date);
        return p + sizeof parts;
    }
    case SheetCell::Kind::Number: {
        double number;
        std::memcpy(&number, p, sizeof number);
        worksheet_write_number(sheet, row, column, number, formats.cell);
        return p + sizeof number;
    }
    case SheetCell::Kind::Money: {
        qint64 units;
        std::memcpy(&units, p, sizeof units);
        worksheet_write_number(sheet, row, column, Money::toDouble(units), formats.money);
        return p + sizeof units;
    }
    case SheetCell::Kind::Empty:
        worksheet_write_blank(sheet, row, column, formats.cell);
        return p;
    case SheetCell::Kind::Text:
        break;
    }
    worksheet_write_string(sheet, row, column, p, formats.cell);
    return p + std::strlen(p) + 1;
}

} // namespace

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
    QByteArray row;
    row.reserve(m_captions.size() * 16);
    for (qsizetype column = 0; column < m_captions.size(); ++column)
        packText(row, cells.value(column));
    m_rows.append(row);
}

void SheetWriter::addRow(const QList<SheetCell>& cells)
{
    QByteArray row;
    row.reserve(m_captions.size() * 16);
    for (qsizetype column = 0; column < m_captions.size(); ++column) {
        if (column < cells.size())
            pack(row, cells[column]);
        else
            packText(row, QString());
    }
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
    QFileInfo target(path);
    QString temporary = target.dir().filePath(QStringLiteral(".%1.tmp").arg(target.fileName()));
    if (!prepareTemporary(temporary)) {
        m_error = QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!writeWorkbook(temporary, path)) {
        QFile::remove(temporary);
        return false;
    }
    // The bytes reach the disk before the name does, so a crash leaves the old file or the
    // whole new one; rename() replaces an existing file in one step.
    if (!flushToDisk(temporary)
        || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        m_error = QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(path));
        QFile::remove(temporary);
        return false;
    }
    flushToDisk(target.absolutePath());
    return true;
}

namespace {

SheetWriter::MarkSource& markSource()
{
    static SheetWriter::MarkSource source;
    return source;
}

} // namespace

void SheetWriter::setMarkSource(MarkSource source)
{
    markSource() = std::move(source);
}

bool SheetWriter::writeWorkbook(const QString& file, const QString& target)
{
    QByteArray name = QFile::encodeName(file);
    lxw_workbook* workbook = workbook_new(name.constData());
    if (!workbook) {
        m_error = QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(target));
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    // Kept until the workbook is closed: the library may read them only then.
    const QString mark = markSource() ? markSource()() : QString();
    QByteArray markText = mark.toUtf8();
    const QByteArray footer
        = (QStringLiteral("&L") + QString(mark).replace(QLatin1Char('&'), QStringLiteral("&&"))).left(250).toUtf8();
    lxw_doc_properties properties {};
    if (!mark.isEmpty()) {
        properties.comments = markText.data();
        workbook_set_properties(workbook, &properties);
        worksheet_set_footer(sheet, footer.constData());
    }
    lxw_format* caption = workbook_add_format(workbook);
    format_set_bold(caption);
    format_set_border(caption, LXW_BORDER_THIN);
    lxw_format* cell = workbook_add_format(workbook);
    format_set_border(cell, LXW_BORDER_THIN);
    lxw_format* date = workbook_add_format(workbook);
    format_set_border(date, LXW_BORDER_THIN);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* money = workbook_add_format(workbook);
    format_set_border(money, LXW_BORDER_THIN);
    format_set_num_format(money, "0.00##");

    for (int column = 0; column < m_captions.size(); ++column) {
        worksheet_write_string(sheet, 0, column, m_captions[column].toUtf8().constData(), caption);
        if (m_widths[column] > 0)
            worksheet_set_column_pixels(sheet, column, column, m_widths[column], nullptr);
    }
    // Packing the workbook at the close takes about a fifth of the time; the cells the rest.
    constexpr int kCellsShare = 80;
    constexpr int kRowsPerReport = 256;
    const Formats formats { cell, date, money };
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_progress && row % kRowsPerReport == 0)
            m_progress(int(qint64(row) * kCellsShare / m_rows.size()));
        const char* p = m_rows[row].constData();
        for (int column = 0; column < m_captions.size(); ++column)
            p = writeCell(sheet, lxw_row_t(row + 1), lxw_col_t(column), p, formats);
    }
    if (m_progress)
        m_progress(kCellsShare);
    lxw_error result = workbook_close(workbook);
    if (m_progress)
        m_progress(100);
    if (result != LXW_NO_ERROR) {
        m_error = QStringLiteral("无法写入文件“%1”：%2")
                      .arg(QDir::toNativeSeparators(target), QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    return true;
}
