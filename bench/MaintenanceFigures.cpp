#include "Figure.h"

#include "maintenance/DatabaseBackup.h"

#include <QFile>
#include <QFileInfo>

// Whole-file copies are long: runs alternate, at most three, and a single one for an archive of
// gigabytes, which would otherwise hold the whole benchmark up for many minutes.
FigureResult measureBackup(FigureContext& ctx, FigureResult result)
{
    qint64 size = QFileInfo(ctx.archive.databaseFile()).size();
    int runs = size > (qint64(1) << 30) ? 1 : std::min(ctx.runs, 3);
    QString ours = ctx.scratchFolder + QStringLiteral("/backup.mdb");
    QString copy = ctx.scratchFolder + QStringLiteral("/copy.mdb");
    std::vector<double> oursRuns, baseRuns;
    for (int run = 0; run < runs; ++run) {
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
    return measured(result, oursRuns, baseRuns,
        QStringLiteral("%1 MB, %2 run(s); baseline: cp of the database file").arg(size / 1e6, 0, 'f', 0).arg(runs));
}
