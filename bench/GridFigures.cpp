#include "ArchiveGenerator.h"
#include "Figure.h"
#include "MainGrid.h"

#include "db/Database.h"
#include "records/StaffFilter.h"
#include "records/StaffSearch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <stdexcept>

namespace {

QString literal(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Ours: what a tree click or a search costs until the first screen is painted. Baseline: the
// command line listing the same columns of every such employee from the photo-free copy.
FigureResult compare(FigureContext& ctx, FigureResult result, const StaffFilter& filter, const QString& condition)
{
    MainGrid grid(ctx.db);
    grid.show(filter); // the first run would otherwise pay for reading the file into the page cache
    auto ours = timeRuns(ctx.runs, [&](int) { grid.show(filter); });
    auto base = ctx.slim.time({ grid.sql(condition) }, ctx.runs);
    return measured(result, ours, base,
        QStringLiteral("ours: model, head count and first paint; baseline: the same %1 columns of every such "
                       "employee from the photo-free copy, in id order")
            .arg(grid.shownColumnCount()));
}

// The median first screen of all current staff in an archive of its own.
double firstScreenIn(FigureContext& ctx, const BenchArchive& archive)
{
    if (!archive.isReady()) {
        QElapsedTimer clock;
        clock.start();
        ArchiveGenerator::build(archive, archive.staff(), ctx.facts.seed, [](const QString&) {});
        qInfo("generated %d staff without photographs in %.0f s", archive.staff(), clock.elapsed() / 1000.0);
    }
    auto db = Database::open(archive.databaseFile(), archive.databaseKey());
    MainGrid grid(*db);
    grid.show(StaffFilter::all());
    return median(timeRuns(std::max(ctx.runs, 5), [&](int) { grid.show(StaffFilter::all()); }));
}

qint64 statusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    QRegularExpression line(
        QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(field)), QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong() * 1024;
}

} // namespace

FigureResult measureGrid(FigureContext& ctx, FigureResult result)
{
    return compare(ctx, result, StaffFilter::all(), QString());
}

// Flat means the same first screen whether the archive holds a thousand or a million staff.
FigureResult measureGridGrowth(FigureContext& ctx, FigureResult result)
{
    BenchArchive small(ctx.cacheRoot, 1000, ctx.facts.seed, true);
    BenchArchive large(ctx.cacheRoot, 1000000, ctx.facts.seed, true);
    double few = firstScreenIn(ctx, small);
    double many = firstScreenIn(ctx, large);
    return measured(result, { many }, { few },
        QStringLiteral("ours: first screen with 1,000,000 staff; baseline: the same with 1,000 (archives without "
                       "photographs)"));
}

FigureResult measureDepartmentFilter(FigureContext& ctx, FigureResult result)
{
    return compare(ctx, result, StaffFilter::departmentContains(ctx.facts.filterDepartment),
        QStringLiteral("Department like %1")
            .arg(literal(QLatin1Char('%') + ctx.facts.filterDepartment + QLatin1Char('%'))));
}

FigureResult measureNameSearch(FigureContext& ctx, FigureResult result)
{
    StaffFilter filter = StaffSearch::filter(
        { SearchCriterion::matching(QStringLiteral("Name"), ctx.facts.nameFragment) }, SearchMode::Fuzzy);
    return compare(ctx, result, filter,
        QStringLiteral("Name like %1").arg(literal(QLatin1Char('%') + ctx.facts.nameFragment + QLatin1Char('%'))));
}

// The advanced search a clerk runs most: the women of one top-level department, fuzzy.
FigureResult measureCombinedSearch(FigureContext& ctx, FigureResult result)
{
    const QString woman = QStringLiteral("女");
    StaffFilter filter
        = StaffSearch::filter({ SearchCriterion::matching(QStringLiteral("Sex"), woman),
                                  SearchCriterion::matching(QStringLiteral("Department"), ctx.facts.filterDepartment) },
            SearchMode::Fuzzy);
    return compare(ctx, result, filter,
        QStringLiteral("Sex like %1 and Department like %2")
            .arg(literal(QLatin1Char('%') + woman + QLatin1Char('%')),
                literal(QLatin1Char('%') + ctx.facts.filterDepartment + QLatin1Char('%'))));
}

// Run in a child process, so the peak belongs to the grid alone: prints the resident size
// before the staff are listed and the peak once all of them are read and painted.
int reportGridMemory(Database& db)
{
    MainGrid grid(db);
    qint64 before = statusBytes("VmRSS");
    grid.showEverything();
    QTextStream(stdout) << "before=" << before << " peak=" << statusBytes("VmHWM") << Qt::endl;
    return 0;
}

// Ours: what the resident size grows by while the grid lists and paints every current
// employee (the program's fixed size before that is printed beside it); baseline: the bytes
// of the shown columns' values as stored.
FigureResult measureGridMemory(FigureContext& ctx, FigureResult result)
{
    result.bytes = true;
    std::vector<double> grown;
    qint64 peak = 0, before = 0;
    for (int run = 0; run < std::min(ctx.runs, 3); ++run) {
        QProcess child;
        child.start(
            ctx.benchProgram, { QStringLiteral("grid-memory"), QStringLiteral("--folder"), ctx.archive.folder() });
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            throw std::runtime_error("the grid-memory child failed: " + child.readAllStandardError().toStdString());
        QString line = QString::fromLatin1(child.readAllStandardOutput());
        QRegularExpression numbers(QStringLiteral("before=(\\d+) peak=(\\d+)"));
        auto match = numbers.match(line);
        if (!match.hasMatch())
            throw std::runtime_error("the grid-memory child printed no sizes");
        before = match.captured(1).toLongLong();
        peak = match.captured(2).toLongLong();
        grown.push_back(double(peak - before));
    }
    MainGrid grid(ctx.db);
    double raw = ctx.cli.scalar(grid.rawSizeSql()).toDouble();
    return measured(result, grown, { raw },
        QStringLiteral("ours: growth of the resident size with every row read and painted (%1 MB before, peak %2 MB); "
                       "baseline: bytes of the shown columns as stored")
            .arg(before / 1e6, 0, 'f', 1)
            .arg(peak / 1e6, 0, 'f', 1));
}
