/*
 * Lists nine figures and holds the functions behind them. Only the backup is measured; the other
 * eight return at once with a note naming the feature they wait for. The backup times our writer
 * and cp in turn through timeRuns, and measured() reduces both series to medians.
 */
#include "Figure.h"

#include "db/Database.h"
#include "maintenance/DatabaseBackup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <stdexcept>

// Takes a copy, because sorting would otherwise reorder the caller's runs. The median keeps one
// slow run from shifting the figure: 1.0, 1.1 and 9.0 give 1.1.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Work and clean-up both receive the run's index, counted from 0. If either throws, the exception
// passes straight through and the times gathered so far are lost.
std::vector<double> timeRuns(int runs, const std::function<void(int)>& work, const std::function<void(int)>& between)
{
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        work(run);
        seconds.push_back(clock.nsecsElapsed() / 1e9);
        if (between)
            between(run);
    }
    return seconds;
}

namespace {

// The two series need not be equally long, since each is reduced to its own median.
FigureResult measured(FigureResult result, const std::vector<double>& ours, const std::vector<double>& base,
    const QString& note)
{
    result.status = FigureResult::Status::Measured;
    result.ours = median(ours);
    result.base = median(base);
    result.note = note;
    return result;
}

// Leaves both times as they came; the status is what tells this result apart from a measured one.
FigureResult notYet(FigureResult result, const QString& missing)
{
    result.status = FigureResult::Status::NotYetMeasurable;
    result.note = QStringLiteral("not measured yet: ") + missing;
    return result;
}

void runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The checks run left to right, so the exit status and code are looked at only once the
    // process has ended.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + QStringLiteral(" failed: ")
            + QString::fromLocal8Bit(process.readAllStandardError())).toStdString());
}

// Whole-file copies are long; three runs each, alternating, keep the figure within a minute.
FigureResult backup(FigureContext& ctx, FigureResult result)
{
    QString ours = ctx.scratchFolder + QStringLiteral("/backup.mdb");
    QString copy = ctx.scratchFolder + QStringLiteral("/copy.mdb");
    std::vector<double> oursRuns, baseRuns;
    // Three is a ceiling, not a fixed count: with 10 runs asked for, 3 are made, with 2 only 2.
    for (int run = 0; run < std::min(ctx.runs, 3); ++run) {
        // Our backup and cp alternate within a run, so a disk that slows down midway burdens both
        // sides. Removing the file after each timing makes the next run write a new one, and keeps
        // the scratch folder from holding both copies at once.
        auto a = timeRuns(1, [&](int) { DatabaseBackup::writeTo(ctx.db, ours); }, [&](int) { QFile::remove(ours); });
        auto b = timeRuns(1, [&](int) { runProgram(QStringLiteral("cp"), {ctx.archive.databaseFile(), copy}); },
            [&](int) { QFile::remove(copy); });
        // timeRuns was asked for one run, so front() always has an element to return.
        oursRuns.push_back(a.front());
        baseRuns.push_back(b.front());
    }
    return measured(result, oursRuns, baseRuns, QStringLiteral("baseline: cp of the database file"));
}

FigureResult grid(FigureContext&, FigureResult result)
{
    // The context goes unused here, so listing this figure costs nothing and opens no file.
    return notYet(result, QStringLiteral("the main grid model has not landed"));
}

FigureResult departmentFilter(FigureContext&, FigureResult result)
{
    return notYet(result, QStringLiteral("the main grid model has not landed"));
}

FigureResult nameSearch(FigureContext&, FigureResult result)
{
    return notYet(result, QStringLiteral("the record search has not landed"));
}

FigureResult statistics(FigureContext&, FigureResult result)
{
    return notYet(result, QStringLiteral("the statistics have not landed"));
}

FigureResult renumber(FigureContext&, FigureResult result)
{
    return notYet(result, QStringLiteral("renumbering in record editing has not landed"));
}

FigureResult exportRows(FigureContext&, FigureResult result)
{
    return notYet(result, QStringLiteral("the staff list export has not landed"));
}

FigureResult importRows(FigureContext&, FigureResult result)
{
    return notYet(result, QStringLiteral("the spreadsheet import has not landed"));
}

FigureResult gridMemory(FigureContext&, FigureResult result)
{
    return notYet(result, QStringLiteral("the main grid model has not landed"));
}

} // namespace

std::vector<Figure> allFigures()
{
    // The order here is the order of printing. The goal is the largest acceptable ratio of ours to
    // the baseline: at 1.5, a backup may take 3 s where cp takes 2 s. No entry sets a time limit,
    // so that stays 0.
    return {
        {QStringLiteral("grid_first_screen"), QStringLiteral("main grid, first screen of all current staff"), 1.5, grid},
        {QStringLiteral("department_filter"), QStringLiteral("main grid, one top-level department"), 1.5, departmentFilter},
        {QStringLiteral("name_search"), QStringLiteral("fuzzy name search"), 1.5, nameSearch},
        {QStringLiteral("statistics"), QStringLiteral("statistics, all thirteen categories"), 2.0, statistics},
        {QStringLiteral("renumber"), QStringLiteral("renumber an employee with 10,000 linked rows"), 2.0, renumber},
        {QStringLiteral("backup"), QStringLiteral("backup of the whole archive"), 1.5, backup},
        {QStringLiteral("export"), QStringLiteral("export 10,000 rows to .xlsx"), 1.5, exportRows},
        {QStringLiteral("import"), QStringLiteral("import 10,000 rows from .xlsx"), 1.0, importRows},
        {QStringLiteral("grid_memory"), QStringLiteral("peak memory with the 100,000-row grid shown"), 2.0, gridMemory},
    };
}
