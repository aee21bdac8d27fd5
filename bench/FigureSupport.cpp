/*
 * Carries figures from raw runs to a verdict: timeRuns collects seconds, measured reduces both
 * sides to medians, and unmeasuredSide then catches a side that came out as zero. Failures travel
 * either as a result with a reason or, from runProgram, as an exception.
 */
#include "Figure.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <stdexcept>

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    // An even count averages the middle pair: 1, 2, 4, 9 gives (2 + 4) / 2 = 3.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::vector<double> timeRuns(int runs, const std::function<void(int)>& work, const std::function<void(int)>& between)
{
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        work(run);
        seconds.push_back(clock.nsecsElapsed() / 1e9);
        // The time is already stored, so cleanup is not counted. If work throws, this step is
        // skipped for that run.
        if (between)
            between(run);
    }
    return seconds;
}

FigureResult measured(
    FigureResult result, const std::vector<double>& ours, const std::vector<double>& base, const QString& note)
{
    result.status = FigureResult::Status::Measured;
    result.ours = median(ours);
    result.base = median(base);
    result.note = note;
    return result;
}

FigureResult failed(FigureResult result, const QString& reason)
{
    result.status = FigureResult::Status::Failed;
    result.note = reason;
    return result;
}

FigureResult withoutServer(const FigureContext& ctx, FigureResult result)
{
    return failed(result,
        ctx.serverProblem.isEmpty() ? QStringLiteral("no test server is named (scripts/bench starts one)")
                                    : ctx.serverProblem);
}

QString unmeasuredSide(const FigureResult& r)
{
    if (r.status != FigureResult::Status::Measured)
        return {};
    const QString nothing = r.bytes ? QStringLiteral("held no bytes") : QStringLiteral("took no measurable time");
    // Written as a negation so that NaN counts as unmeasured too.
    if (!(r.ours > 0))
        return QStringLiteral("ours ") + nothing;
    if (!(r.base > 0))
        return QStringLiteral("the baseline ") + nothing;
    return {};
}

void runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // -1 waits without a timeout. The exit status is tested before the exit code, which means
    // nothing after a crash.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(
            (program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError()))
                .toStdString());
}
