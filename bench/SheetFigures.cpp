#include "Figure.h"

#include "db/Database.h"
#include "db/Transaction.h"
#include "records/FieldCaptions.h"
#include "records/FieldCatalogue.h"
#include "records/StaffExport.h"
#include "records/StaffImport.h"
#include "sheet/SheetReader.h"

#include <QStandardPaths>
#include <QUrl>
#include <sqlite3.h>

#include <QFile>
#include <stdexcept>
#include <xlsxwriter.h>

namespace {

constexpr int kSheetRows = 10000;

QList<qint64> firstStaffIds(Database& db)
{
    QList<qint64> ids;
    Statement query = db.prepare(QStringLiteral("select id from baseinfo where sflz=0 order by id limit ?"));
    query.bind(1, kSheetRows);
    while (query.next())
        ids << query.integer(0);
    return ids;
}

// The raw writer's side: the same columns of the same rows read with one statement and written
// straight through libxlsxwriter with the same formats.
void writeRaw(Database& db, const std::vector<ExportColumn>& columns, const QString& path)
{
    QStringList names;
    for (const ExportColumn& column : columns)
        names << QLatin1String(column.field->column);
    QByteArray sql = QStringLiteral("select %1 from baseinfo where sflz=0 order by id limit %2")
                         .arg(names.join(QLatin1Char(',')))
                         .arg(kSheetRows)
                         .toUtf8();
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &query, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.handle()));
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook)
        throw std::runtime_error("libxlsxwriter cannot create the workbook");
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* caption = workbook_add_format(workbook);
    format_set_bold(caption);
    format_set_border(caption, LXW_BORDER_THIN);
    lxw_format* cell = workbook_add_format(workbook);
    format_set_border(cell, LXW_BORDER_THIN);
    for (int c = 0; c < int(columns.size()); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c].caption.toUtf8().constData(), caption);
    for (lxw_row_t row = 1; sqlite3_step(query) == SQLITE_ROW; ++row) {
        for (int c = 0; c < int(columns.size()); ++c) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(query, c));
            worksheet_write_string(sheet, row, lxw_col_t(c), text ? text : "", cell);
        }
    }
    sqlite3_finalize(query);
    if (workbook_close(workbook) != LXW_NO_ERROR)
        throw std::runtime_error("libxlsxwriter cannot write the workbook");
}

// A workbook of new employees as the export writes it, their numbers changed so that none is
// taken yet. The export's captions ("工    龄") are not import headers, so each column is
// headed with its field's first import header instead, as a clerk would retitle them.
QString importFile(FigureContext& ctx, const QString& prefix)
{
    auto columns = StaffExport::columns(FieldCaptions::load(ctx.db));
    for (ExportColumn& column : columns) {
        if (!column.field->importAliases.isEmpty())
            column.caption = column.field->importAliases.first();
    }
    std::vector<const FieldDef*> fields;
    for (const ExportColumn& column : columns)
        fields.push_back(column.field);
    QList<QList<QVariant>> rows = StaffExport::readRows(ctx.db, firstStaffIds(ctx.db), fields);
    for (QList<QVariant>& row : rows)
        row[0] = prefix + row[0].toString();
    QString path = ctx.scratchFolder + QStringLiteral("/import.xlsx");
    QString error = StaffExport::write(path, columns, rows);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    return path;
}

void removeImported(Database& db, const QString& prefix)
{
    Transaction transaction(db);
    db.execute(QStringLiteral("delete from baseinfo where BID like ? and sflz=0"), { prefix + QLatin1Char('%') });
    transaction.commit();
}

} // namespace

FigureResult measureExport(FigureContext& ctx, FigureResult result)
{
    auto columns = StaffExport::columns(FieldCaptions::load(ctx.db));
    std::vector<const FieldDef*> fields;
    for (const ExportColumn& column : columns)
        fields.push_back(column.field);
    QString ours = ctx.scratchFolder + QStringLiteral("/ours.xlsx");
    QString raw = ctx.scratchFolder + QStringLiteral("/raw.xlsx");
    std::vector<double> oursRuns, baseRuns;
    for (int run = 0; run < ctx.runs; ++run) {
        oursRuns.push_back(timeRuns(1, [&](int) {
            QList<qint64> ids = firstStaffIds(ctx.db);
            QString error = StaffExport::write(ours, columns, StaffExport::readRows(ctx.db, ids, fields));
            if (!error.isEmpty())
                throw std::runtime_error(error.toStdString());
        }).front());
        baseRuns.push_back(timeRuns(1, [&](int) { writeRaw(ctx.db, columns, raw); }).front());
    }
    return measured(result, oursRuns, baseRuns,
        QStringLiteral("%1 columns, reading included on both sides; baseline: one query and raw libxlsxwriter, "
                       "same cells and formats")
            .arg(columns.size()));
}

FigureResult measureImport(FigureContext& ctx, FigureResult result)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        return failed(result, QStringLiteral("LibreOffice (soffice) is not installed: scripts/bench installs it"));
    const QString prefix = QStringLiteral("I");
    QString file = importFile(ctx, prefix);
    int runs = std::min(ctx.runs, 3);
    ctx.archive.markChanging();
    auto ours = timeRuns(
        runs,
        [&](int) {
            StaffImport import(SheetReader::read(file));
            if (auto problem = import.check(ctx.db))
                throw std::runtime_error(problem->message.toStdString());
            import.write(ctx.db);
        },
        [&](int) { removeImported(ctx.db, prefix); });
    ctx.archive.markRestored();
    QString profile = QUrl::fromLocalFile(ctx.scratchFolder + QStringLiteral("/office-profile")).toString();
    auto base = timeRuns(runs, [&](int) {
        runProgram(QStringLiteral("soffice"),
            { QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                QStringLiteral("--convert-to"), QStringLiteral("csv"), QStringLiteral("--outdir"), ctx.scratchFolder,
                file });
    });
    return measured(result, ours, base,
        QStringLiteral("ours: read, check and write in one transaction; baseline: soffice --headless --convert-to csv "
                       "of the same file"));
}
