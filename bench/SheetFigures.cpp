/*
 * Measures writing a workbook from the archive file and importing one into it. The export figure
 * alternates between the program's export and a raw reader and writer over the same rows. The
 * import figure first makes its own input from the archive's staff, then reads, checks and writes
 * it, deleting the new rows again so that the next run meets the same archive. Its baseline is
 * LibreOffice converting the same file.
 */
#include "Figure.h"
#include "RawSqlite.h"
#include "RawWorkbook.h"

#include "base/FieldCatalogue.h"
#include "db/Database.h"
#include "db/SqliteConnection.h"
#include "db/Transaction.h"
#include "privacy/SensitiveView.h"
#include "records/FieldCaptions.h"
#include "records/StaffExport.h"
#include "records/StaffImport.h"
#include "sheet/SheetReader.h"
#include "subrecords/ClassifiableFields.h"

#include <QStandardPaths>
#include <QUrl>

#include <QFile>
#include <stdexcept>

namespace {

// Shared by the id list and the baseline's select, so both sides handle the same number of rows.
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

// The raw writer's side: the same columns of the same rows read with one statement through the
// engine's C API and written straight through libxlsxwriter, the same workbook.
void writeRaw(RawSqlite& db, const std::vector<ExportColumn>& columns, const QString& path)
{
    RawSqlite::Query query(db, RawWorkbook::selectSql(columns, kSheetRows));
    RawWorkbook workbook(path, columns);
    while (query.next()) {
        // The select lists its fields in the order of `columns`, so one index serves both. A null
        // goes on as nullptr, which keeps it apart from an empty text.
        for (int c = 0; c < int(columns.size()); ++c)
            workbook.addCell(c, query.isNull(c) ? nullptr : query.text(c));
        workbook.endRow();
    }
    workbook.close();
}

// A workbook of new employees as the export writes it, their numbers changed so that none is
// taken yet. The export's captions ("工    龄") are not import headers, so each column is
// headed with its field's first import header instead, as a clerk would retitle them.
QString importFile(FigureContext& ctx, const QString& prefix)
{
    auto columns = StaffExport::columns(FieldCaptions::load(ctx.db));
    for (ExportColumn& column : columns) {
        // A field without an import header keeps its export caption.
        if (!column.field->importAliases.isEmpty())
            column.caption = column.field->importAliases.first();
    }
    // Taken in the order of the columns, so that each value of a row stands under its own caption.
    std::vector<const FieldDef*> fields;
    for (const ExportColumn& column : columns)
        fields.push_back(column.field);
    QList<QList<QVariant>> rows = StaffExport::readRows(ctx.db, firstStaffIds(ctx.db), fields);
    // The first export column has to be the staff number, since the prefix is put there: 10023
    // becomes I10023.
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
    // Opened once before the loop, so the cost of opening and keying the file is not in the
    // baseline's times.
    RawSqlite rawDb(ctx.archive.databaseFile(), ctx.archive.databaseKey());
    QString ours = ctx.scratchFolder + QStringLiteral("/ours.xlsx");
    QString raw = ctx.scratchFolder + QStringLiteral("/raw.xlsx");
    std::vector<double> oursRuns, baseRuns;
    // One run of each side in turn, so that a change in the machine's load touches both.
    for (int run = 0; run < ctx.runs; ++run) {
        oursRuns.push_back(timeRuns(1, [&](int) {
            QList<qint64> ids = firstStaffIds(ctx.db);
            // An operator who holds the right to see sensitive values, as the baseline shows them.
            const SensitiveView view(FieldClasses::load(ctx.db, ClassifiableFields::all()), true);
            QString error = StaffExport::write(ctx.db, ours, columns, ids, view);
            if (!error.isEmpty())
                throw std::runtime_error(error.toStdString());
        }).front());
        baseRuns.push_back(timeRuns(1, [&](int) { writeRaw(rawDb, columns, raw); }).front());
    }
    return measured(result, oursRuns, baseRuns,
        QStringLiteral("%1 columns, reading included on both sides; baseline: one query through the engine's C API "
                       "and raw libxlsxwriter, the same workbook")
            .arg(columns.size()));
}

FigureResult measureImport(FigureContext& ctx, FigureResult result)
{
    // Asked first, so that the archive is not changed for a figure that could have no baseline.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        return failed(result, QStringLiteral("LibreOffice (soffice) is not installed: scripts/bench installs it"));
    const QString prefix = QStringLiteral("I");
    QString file = importFile(ctx, prefix);
    // At most three imports: 5 runs asked for become 3, while 2 stay 2.
    int runs = std::min(ctx.runs, 3);
    // The archive holds extra staff from here until the last undo. When a run throws,
    // `markRestored` is not reached and the mark stays.
    ctx.archive.markChanging();
    auto ours = timeRuns(
        runs,
        [&](int) {
            StaffImport import(SheetReader::read(file));
            // The check comes before the write and a problem throws, so a refused sheet is never
            // timed as an import.
            if (auto problem = import.check(ctx.db))
                throw std::runtime_error(problem->message.toStdString());
            import.write(ctx.db);
        },
        [&](int) { removeImported(ctx.db, prefix); });
    ctx.archive.markRestored();
    // A profile of its own lets soffice run beside a LibreOffice the user has open, and leaves the
    // user's profile alone.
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
