/*
 * Writes staff rows into an xlsx workbook through libxlsxwriter, starting from text values. The
 * constructor writes the captions into row 0 and settles one kind per column; the caller then adds
 * cells by column index, ends each row and calls close, which writes the file. A value that does
 * not parse as its column's kind is kept as text rather than dropped.
 */
#include "RawWorkbook.h"

#include "base/FieldCatalogue.h"

#include <QFile>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <xlsxwriter.h>

namespace {

bool digits(const char* text, int count)
{
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// yyyy-mm-dd and nothing else, as the export takes a stored date.
bool parseDate(const char* text, lxw_datetime& when)
{
    // The length is checked first, so the fixed offsets after it stay inside the text.
    if (std::strlen(text) != 10 || text[4] != '-' || text[7] != '-' || !digits(text, 4) || !digits(text + 5, 2)
        || !digits(text + 8, 2))
        return false;
    // atoi stops at the dash: "2024-05-17" gives 2024, 5 and 17, while "2024-13-01" fails the
    // month check and addCell writes it as text.
    when = { std::atoi(text), std::atoi(text + 5), std::atoi(text + 8), 0, 0, 0 };
    return when.month >= 1 && when.month <= 12 && when.day >= 1 && when.day <= 31;
}

bool parseNumber(const char* text, double& number)
{
    char* end = nullptr;
    number = std::strtod(text, &end);
    // The whole text must be used up: "12" is a number, "12a" and "" are not.
    return *text && end && *end == '\0';
}

} // namespace

QString RawWorkbook::selectSql(const std::vector<ExportColumn>& columns, int rows)
{
    QStringList names;
    // The order of the names here is the column index addCell expects.
    for (const ExportColumn& column : columns)
        names << QLatin1String(column.field->column);
    return QStringLiteral("select %1 from baseinfo where sflz=0 order by id limit %2")
        .arg(names.join(QLatin1Char(',')))
        .arg(rows);
}

RawWorkbook::RawWorkbook(const QString& path, const std::vector<ExportColumn>& columns)
{
    m_workbook = workbook_new(QFile::encodeName(path).constData());
    if (!m_workbook)
        throw std::runtime_error("libxlsxwriter cannot create the workbook");
    m_sheet = workbook_add_worksheet(m_workbook, nullptr);
    lxw_format* caption = workbook_add_format(m_workbook);
    format_set_bold(caption);
    format_set_border(caption, LXW_BORDER_THIN);
    m_cell = workbook_add_format(m_workbook);
    format_set_border(m_cell, LXW_BORDER_THIN);
    m_date = workbook_add_format(m_workbook);
    format_set_border(m_date, LXW_BORDER_THIN);
    format_set_num_format(m_date, "yyyy-mm-dd");
    for (int c = 0; c < int(columns.size()); ++c) {
        worksheet_write_string(m_sheet, 0, lxw_col_t(c), columns[c].caption.toUtf8().constData(), caption);
        worksheet_set_column_pixels(m_sheet, lxw_col_t(c), lxw_col_t(c), StaffExport::columnWidth(columns[c]), nullptr);
        const FieldKind kind = columns[c].field->kind;
        m_kinds.push_back(kind == FieldKind::Date ? Kind::Date
                : kind == FieldKind::Integer      ? Kind::Number
                                                  : Kind::Text);
    }
}

RawWorkbook::~RawWorkbook()
{
    // There is a workbook left only if close was not called; an error from closing it here is
    // dropped.
    if (m_workbook)
        workbook_close(m_workbook);
}

void RawWorkbook::addCell(int column, const char* value)
{
    const lxw_row_t row = m_row;
    const auto col = lxw_col_t(column);
    if (!value) {
        worksheet_write_blank(m_sheet, row, col, m_cell);
        return;
    }
    lxw_datetime when;
    double number;
    if (m_kinds[size_t(column)] == Kind::Date && parseDate(value, when))
        worksheet_write_datetime(m_sheet, row, col, &when, m_date);
    else if (m_kinds[size_t(column)] == Kind::Number && parseNumber(value, number))
        worksheet_write_number(m_sheet, row, col, number, m_cell);
    else
        worksheet_write_string(m_sheet, row, col, value, m_cell);
}

void RawWorkbook::endRow()
{
    ++m_row;
}

void RawWorkbook::close()
{
    lxw_workbook* workbook = m_workbook;
    // Cleared before closing, because workbook_close frees the workbook even when it fails and the
    // destructor must not close it again.
    m_workbook = nullptr;
    if (workbook_close(workbook) != LXW_NO_ERROR)
        throw std::runtime_error("libxlsxwriter cannot write the workbook");
}
