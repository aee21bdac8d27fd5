/*
 * Measures the program against a baseline on the same server database. The grid and statistics
 * figures share one path: the program's work is run and its statements captured, then the work and
 * psql's replay of those statements are timed. The export figure instead alternates between two
 * writers of the same workbook. Each figure returns early through `withoutServer` when no server
 * was opened, before anything touches its connection.
 */
#include "Figure.h"
#include "MainGrid.h"
#include "RawPsql.h"
#include "RawWorkbook.h"
#include "ServerArchive.h"

#include "base/FieldCatalogue.h"
#include "db/Database.h"
#include "privacy/SensitiveView.h"
#include "records/FieldCaptions.h"
#include "records/StaffExport.h"
#include "records/StaffFilter.h"
#include "records/StaffSearch.h"
#include "stats/CategoryStatistics.h"
#include "stats/StatisticsCatalogue.h"
#include "subrecords/ClassifiableFields.h"

#include <QDate>
#include <stdexcept>

namespace {

// Limits both export sides: the ids handed to the program and the baseline's select.
constexpr int kExportRows = 10000;

// Ours: the program's own code on the server connection, timed in the process. Baseline:
// the statements it sent the server (captured from the server's log during one run), run by
// psql in one session. Both sides run once untimed first, so statements are prepared and
// the server's buffers hold the same pages for both.
FigureResult compareOnServer(
    FigureContext& ctx, FigureResult result, const std::function<void()>& work, const QString& ours)
{
    if (!ctx.server)
        return withoutServer(ctx, result);
    // This run warms the connection before the capture, which runs the work a second time to
    // collect its statements.
    work();
    QStringList sql = ctx.server->capture().capture(work);
    auto oursRuns = timeRuns(ctx.runs, [&](int) { work(); });
    // One run more than wanted, as the first is psql's untimed one and is erased: with 5 runs psql
    // makes 6 and the last 5 count.
    auto baseRuns = ctx.server->psql().time(sql, ctx.runs + 1);
    baseRuns.erase(baseRuns.begin());
    return measured(result, oursRuns, baseRuns,
        QStringLiteral("ours: %1; baseline: psql running the %2 statements the program sent, values written in")
            .arg(ours)
            .arg(sql.size()));
}

FigureResult gridOnServer(FigureContext& ctx, FigureResult result, const StaffFilter& filter)
{
    // Checked here as well as in `compareOnServer`, because the grid needs the server's connection
    // before that call. One grid then serves all runs.
    if (!ctx.server)
        return withoutServer(ctx, result);
    MainGrid grid(ctx.server->db());
    return compareOnServer(
        ctx, result, [&] { grid.show(filter); }, QStringLiteral("model, head count and first paint"));
}

void countAll(Database& db, const QDate& today)
{
    for (const StatCategoryDef& def : StatisticsCatalogue::categories())
        CategoryStatistics::count(db, def.category, today);
}

// Returns fewer ids when the table holds fewer current staff than the limit.
QList<qint64> firstStaffIds(Database& db)
{
    QList<qint64> ids;
    Statement query = db.prepare(QStringLiteral("select id from baseinfo where sflz=0 order by id limit ?"));
    query.bind(1, kExportRows);
    while (query.next())
        ids << query.integer(0);
    return ids;
}

} // namespace

FigureResult measureServerGrid(FigureContext& ctx, FigureResult result)
{
    return gridOnServer(ctx, result, StaffFilter::all());
}

FigureResult measureServerDepartmentFilter(FigureContext& ctx, FigureResult result)
{
    return gridOnServer(ctx, result, StaffFilter::departmentContains(ctx.facts.filterDepartment));
}

FigureResult measureServerNameSearch(FigureContext& ctx, FigureResult result)
{
    return gridOnServer(ctx, result,
        StaffSearch::filter(
            { SearchCriterion::matching(QStringLiteral("Name"), ctx.facts.nameFragment) }, SearchMode::Fuzzy));
}

FigureResult measureServerStatistics(FigureContext& ctx, FigureResult result)
{
    if (!ctx.server)
        return withoutServer(ctx, result);
    // Read once, so that a run past midnight still counts for the date written into the captured
    // statements.
    const QDate today = QDate::currentDate();
    return compareOnServer(
        ctx, result, [&] { countAll(ctx.server->db(), today); }, QStringLiteral("the thirteen counts"));
}

// `category` is cast to StatCategory without a check, so it must be the number of an existing
// category.
FigureResult measureServerStatisticsCategory(FigureContext& ctx, FigureResult result, int category)
{
    if (!ctx.server)
        return withoutServer(ctx, result);
    const QDate today = QDate::currentDate();
    return compareOnServer(
        ctx, result, [&] { CategoryStatistics::count(ctx.server->db(), StatCategory(category), today); },
        QStringLiteral("the count"));
}

// Both sides write the same workbook: ours through the program's export on the server
// connection, the baseline with one query through libpq and raw libxlsxwriter, in turns.
FigureResult measureServerExport(FigureContext& ctx, FigureResult result)
{
    if (!ctx.server)
        return withoutServer(ctx, result);
    Database& db = ctx.server->db();
    // Loaded once, outside the timing, and used by both writers so that their columns agree.
    auto columns = StaffExport::columns(FieldCaptions::load(db));
    ServerAddress address = ServerArchive::environmentAddress();
    address.database = ServerArchive::databaseName(ctx.archive.staff());
    // A connection of its own, so the baseline does not pass through the program's database layer.
    // The address is built as the clerks build theirs.
    RawPsql raw(address);
    const QString sql = RawWorkbook::selectSql(columns, kExportRows);
    const QString oursPath = ctx.scratchFolder + QStringLiteral("/server.xlsx");
    const QString rawPath = ctx.scratchFolder + QStringLiteral("/server-raw.xlsx");
    auto writeOurs = [&](int) {
        // The field classes and the ids are read inside the timed function, so they count towards
        // the program's time.
        const SensitiveView view(FieldClasses::load(db, ClassifiableFields::all()), true);
        // An empty text means success; an error is thrown so that a failed export never yields a
        // time.
        QString error = StaffExport::write(db, oursPath, columns, firstStaffIds(db), view);
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
    };
    auto writeRaw = [&](int) {
        // Opening and closing the workbook belong to the timed work, as they do on the program's
        // side.
        RawWorkbook workbook(rawPath, columns);
        raw.rows(sql, [&workbook](int count, const char* const* values) {
            for (int c = 0; c < count; ++c)
                workbook.addCell(c, values[c]);
            workbook.endRow();
        });
        workbook.close();
    };
    // Once each untimed, so that the server's buffers hold the same pages for both.
    writeOurs(0);
    writeRaw(0);
    std::vector<double> ours, base;
    // The sides take turns, so that a slow spell of the machine falls on both and not on one
    // alone.
    for (int run = 0; run < ctx.runs; ++run) {
        ours.push_back(timeRuns(1, writeOurs).front());
        base.push_back(timeRuns(1, writeRaw).front());
    }
    return measured(result, ours, base,
        QStringLiteral("%1 rows x %2 columns read and written to .xlsx on both sides; baseline: one query through "
                       "libpq and raw libxlsxwriter, the same workbook")
            .arg(kExportRows)
            .arg(columns.size()));
}
