#include "Figure.h"

#include "maintenance/DatabaseBackup.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Ours against a plain copy of the file; with `synced` the copy is also flushed to the disk
// afterwards, which is what the backup does before it puts its file in place.
FigureResult compareWithCopy(FigureContext& ctx, FigureResult result, bool synced)
{
    qint64 size = QFileInfo(ctx.archive.databaseFile()).size();
    int runs = std::min(ctx.runs, 3);
    QString ours = ctx.scratchFolder + QStringLiteral("/backup.mdb");
    QString copy = ctx.scratchFolder + QStringLiteral("/copy.mdb");
    std::vector<double> oursRuns, baseRuns;
    // The runs alternate, so that the disk's slow moments fall on both sides.
    for (int run = 0; run < runs; ++run) {
        auto a = timeRuns(
            1, [&](int) { DatabaseBackup::writeTo(ctx.db, ours); }, [&](int) { QFile::remove(ours); });
        auto b = timeRuns(
            1,
            [&](int) {
                runProgram(QStringLiteral("cp"), { ctx.archive.databaseFile(), copy });
                if (synced)
                    runProgram(QStringLiteral("sync"), { copy });
            },
            [&](int) { QFile::remove(copy); });
        oursRuns.push_back(a.front());
        baseRuns.push_back(b.front());
    }
    return measured(result, oursRuns, baseRuns,
        QStringLiteral("%1 MB; ours: copy under the shared lock, flush, open check, rename; baseline: %2")
            .arg(size / 1e6, 0, 'f', 0)
            .arg(synced ? QStringLiteral("cp of the database file, then sync of the copy")
                        : QStringLiteral("cp of the database file")));
}

} // namespace

FigureResult measureBackup(FigureContext& ctx, FigureResult result)
{
    return compareWithCopy(ctx, result, false);
}

FigureResult measureSyncedBackup(FigureContext& ctx, FigureResult result)
{
    return compareWithCopy(ctx, result, true);
}
