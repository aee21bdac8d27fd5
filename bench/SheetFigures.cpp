#include "Figure.h"

#include "db/Database.h"
#include "records/FieldCatalogue.h"
#include "sheet/SheetWriter.h"

#include <QFile>
#include <stdexcept>
#include <string>
#include <xlsxwriter.h>

namespace {

constexpr int kSheetRows = 10000;

// The first rows of current staff in the export's columns, once as the program holds them
// and once as UTF-8 for the raw writer; reading them is the same work for both sides.
struct SheetRows {
    QStringList captions;
    QList<QStringList> rows;
    std::vector<std::vector<std::string>> utf8;
};

SheetRows readRows(Database& db)
{
    SheetRows data;
    QStringList columns;
    for (const FieldDef* field : FieldCatalogue::gridFields()) {
        columns << QLatin1String(field->column);
        data.captions << QString::fromUtf8(field->caption);
    }
    Statement query = db.prepare(
        QStringLiteral("select %1 from baseinfo where sflz=0 order by id limit ?").arg(columns.join(QLatin1Char(','))));
    query.bind(1, kSheetRows);
    while (query.next()) {
        QStringList row;
        std::vector<std::string> raw;
        for (int c = 0; c < columns.size(); ++c) {
            row << query.text(c);
            raw.push_back(row.back().toStdString());
        }
        data.rows << row;
        data.utf8.push_back(std::move(raw));
    }
    return data;
}

// The same cells written straight through libxlsxwriter, in the same formats.
void writeRaw(const SheetRows& data, const QString& path)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook)
        throw std::runtime_error("libxlsxwriter cannot create the workbook");
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* caption = workbook_add_format(workbook);
    format_set_bold(caption);
    format_set_border(caption, LXW_BORDER_THIN);
    lxw_format* cell = workbook_add_format(workbook);
    format_set_border(cell, LXW_BORDER_THIN);
    for (int c = 0; c < data.captions.size(); ++c)
        worksheet_write_string(sheet, 0, c, data.captions[c].toUtf8().constData(), caption);
    for (size_t r = 0; r < data.utf8.size(); ++r) {
        for (size_t c = 0; c < data.utf8[r].size(); ++c)
            worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), data.utf8[r][c].c_str(), cell);
    }
    if (workbook_close(workbook) != LXW_NO_ERROR)
        throw std::runtime_error("libxlsxwriter cannot write the workbook");
}

} // namespace

// Until the staff-list export lands, this measures the core spreadsheet writer it will use.
FigureResult measureExport(FigureContext& ctx, FigureResult result)
{
    SheetRows data = readRows(ctx.db);
    QString ours = ctx.scratchFolder + QStringLiteral("/ours.xlsx");
    QString raw = ctx.scratchFolder + QStringLiteral("/raw.xlsx");
    std::vector<double> oursRuns, baseRuns;
    for (int run = 0; run < ctx.runs; ++run) {
        oursRuns.push_back(timeRuns(1, [&](int) {
            SheetWriter writer(data.captions);
            for (const QStringList& row : data.rows)
                writer.addRow(row);
            if (!writer.write(ours))
                throw std::runtime_error(writer.errorString().toStdString());
        }).front());
        baseRuns.push_back(timeRuns(1, [&](int) { writeRaw(data, raw); }).front());
    }
    return measured(result, oursRuns, baseRuns,
        QStringLiteral("%1 rows; ours: the core sheet writer (the staff-list export has not landed); "
                       "baseline: raw libxlsxwriter, same cells and formats")
            .arg(data.rows.size()));
}

FigureResult measureImport(FigureContext&, FigureResult result)
{
    return notYet(result, QStringLiteral("the spreadsheet import has not landed"));
}
