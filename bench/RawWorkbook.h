#pragma once

#include "records/StaffExport.h"

#include <QString>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// The baselines' side of the export figures: the workbook the staff export writes (captions,
// widths, framed cells, dates as dates and whole numbers as numbers), written straight through
// libxlsxwriter from the values as the engine returns them, as C strings.
class RawWorkbook {
public:
    // The first `rows` current staff in key order, the columns' values alone, on either engine.
    static QString selectSql(const std::vector<ExportColumn>& columns, int rows);

    // Creates the workbook and writes the caption row; throws std::runtime_error.
    RawWorkbook(const QString& path, const std::vector<ExportColumn>& columns);
    ~RawWorkbook();
    RawWorkbook(const RawWorkbook&) = delete;
    RawWorkbook& operator=(const RawWorkbook&) = delete;

    // One cell of the current row, in the columns' order; nullptr for a null.
    void addCell(int column, const char* value);
    void endRow();
    // Packs the workbook; throws std::runtime_error.
    void close();

private:
    enum class Kind { Text, Date, Number };

    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_cell = nullptr;
    lxw_format* m_date = nullptr;
    std::vector<Kind> m_kinds;
    unsigned m_row = 1;
};
