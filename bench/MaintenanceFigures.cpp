#include "Figure.h"

#include "maintenance/DatabaseBackup.h"

#include <QFile>

// Whole-file copies are long; three runs each, alternating, keep the figure within a minute.
FigureResult measureBackup(FigureContext& ctx, FigureResult result)
{
    QString ours = ctx.scratchFolder + QStringLiteral("/backup.mdb");
    QString copy = ctx.scratchFolder + QStringLiteral("/copy.mdb");
    std::vector<double> oursRuns, baseRuns;
    for (int run = 0; run < std::min(ctx.runs, 3); ++run) {
        auto a = timeRuns(
            1, [&](int) { DatabaseBackup::writeTo(ctx.db, ours); }, [&](int) { QFile::remove(ours); });
        auto b = timeRuns(
            1,
            [&](int) {
                runProgram(QStringLiteral("cp"), { ctx.archive.databaseFile(), copy });
            },
            [&](int) { QFile::remove(copy); });
        oursRuns.push_back(a.front());
        baseRuns.push_back(b.front());
    }
    return measured(result, oursRuns, baseRuns, QStringLiteral("baseline: cp of the database file"));
}
