#include "Figure.h"
#include "RawSqlite.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "history/ChangeHistory.h"
#include "records/PersonnelRecord.h"
#include "records/RecordStore.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int kFirstScreen = 200;
constexpr int kLargeHistory = 1000000;

// A history of a million entries, most single changes and every thousandth a group of a
// hundred, chained as the program chains them, written once into a file of its own beside the
// cached archives.
QString largeHistory(const FigureContext& ctx)
{
    QString file = QDir(ctx.cacheRoot).filePath(QStringLiteral("history-chain-person-%1.mdb").arg(kLargeHistory));
    if (QFileInfo::exists(file))
        return file;
    QString building = file + QStringLiteral(".building");
    QFile::remove(building);
    {
        auto db = Database::open(building, ctx.archive.databaseKey(), true);
        db->executeScript(ChangeCapture::historySchema());
        db->execute(QStringLiteral("begin"));
        // A real chain: each entry sealed over the one before, as the program writes them.
        ChangeCapture::install(*db, {});
        db->execute(
            QStringLiteral(
                "insert into change_history (id, at, operator, host, kind, grp, tbl, rid, bid, label, action, fields, "
                "prev, hash) select i, a, o, h, k, g, t, r, b, l, x, f, p, s from (with recursive n(i, a, o, h, k, g, "
                "t, "
                "r, b, l, x, f, p, s) as (select 0, '', '', '', '', 0, '', 0, '', '', '', '', '', '' union all select "
                "i+1, '2026-01-01 08:00:00', '管理员', 'PC-01', '档案修改', "
                "case when i+1>1000 and (i+1)%1000 between 1 and 99 then i+1-(i+1)%1000 else i+1 end, 'baseinfo', "
                "(i+1)%100000, printf('%05d', (i+1)%100000), '张三', 'U', "
                "'Department'||char(31)||'T办公室'||char(31)||'T财务科'||char(30), s, change_seal(s, i+1, "
                "'2026-01-01 08:00:00', '管理员', 'PC-01', '档案修改', "
                "case when i+1>1000 and (i+1)%1000 between 1 and 99 then i+1-(i+1)%1000 else i+1 end, 'baseinfo', "
                "(i+1)%100000, printf('%05d', (i+1)%100000), '张三', 'U', "
                "'Department'||char(31)||'T办公室'||char(31)||'T财务科'||char(30)) from n where i<?) "
                "select * from n where i>0)"),
            { kLargeHistory });
        db->execute(QStringLiteral("commit"));
    }
    if (!QFile::rename(building, file))
        throw std::runtime_error("cannot keep the large history file");
    return file;
}

// Bytes the history's rows hold (their values and a row's usual overhead) and the same for
// the archive without photographs.
double historyBytes(Database& db)
{
    return db
        .scalar(QStringLiteral(
            "select ifnull(sum(length(at)+length(operator)+length(host)+length(kind)+8+length(tbl)+8+"
            "ifnull(length(bid),0)+ifnull(length(label),0)+1+ifnull(length(fields),0)+length(prev)+length(hash)+12"
            "+2*(8+8)), 0) from change_history"))
        .toDouble();
}

double photoFreeBytes(Database& db)
{
    double file = db.scalar(QStringLiteral("pragma page_count")).toDouble()
        * db.scalar(QStringLiteral("pragma page_size")).toDouble();
    double history = historyBytes(db);
    double photos = db.scalar(QStringLiteral("select ifnull(sum(length(Photo)), 0) from baseinfo")).toDouble();
    return file - photos - history;
}

} // namespace

// One employee's department saved back and forth, with the history recording and paused.
FigureResult measureHistorySaveCost(FigureContext& ctx, FigureResult result)
{
    const qint64 id = ctx.db
                          .scalar(QStringLiteral("select id from baseinfo where sflz=0 order by id limit 1 offset ?"),
                              { ctx.facts.staff / 2 })
                          .toLongLong();
    PersonnelRecord record = RecordStore::load(ctx.db, id);
    const QString number = record.text(QStringLiteral("BID"));
    const QString original = record.text(QStringLiteral("Department"));
    constexpr int kSaves = 20; // even: the record ends as it began
    auto saves = [&](int) {
        for (int i = 0; i < kSaves; ++i) {
            record.setValue(QStringLiteral("Department"), i % 2 ? original : original + QStringLiteral("（临时）"));
            RecordStore::update(ctx.db, record, number);
        }
    };
    // The two sides take turns going first: the second of a pair finds the pages warm.
    ctx.archive.markChanging();
    std::vector<double> ours, base;
    for (int run = 0; run < ctx.runs * 2 + 1; ++run) {
        auto recorded = [&] { ours.push_back(timeRuns(1, saves).front()); };
        auto paused = [&] {
            ChangePause pause(ctx.db);
            base.push_back(timeRuns(1, saves).front());
        };
        if (run % 2) {
            recorded();
            paused();
        } else {
            paused();
            recorded();
        }
    }
    ctx.archive.markRestored();
    return measured(result, ours, base,
        QStringLiteral("%1 saves of one record (photo included) from the record editor; baseline: the same saves "
                       "with the history paused")
            .arg(kSaves));
}

// The history as it stands after the figures before it wrote through the program (renumbering,
// import, the saves above) against the archive's size without its photographs.
FigureResult measureHistorySize(FigureContext& ctx, FigureResult result)
{
    result.bytes = true;
    const double history = historyBytes(ctx.db);
    const double archive = photoFreeBytes(ctx.db);
    return measured(result, { history }, { archive },
        QStringLiteral("%1 entries; baseline: the archive's pages less its photographs and the history")
            .arg(ChangeHistory::count(ctx.db)));
}

// The window's first screen (its first 200 lines, read and decoded) at a million entries.
FigureResult measureHistoryFirstScreen(FigureContext& ctx, FigureResult result)
{
    const QString file = largeHistory(ctx);
    auto db = Database::open(file, ctx.archive.databaseKey());
    ChangeHistory::lines(*db, {}, 0, kFirstScreen);
    auto ours = timeRuns(ctx.runs, [&](int) {
        if (ChangeHistory::lines(*db, {}, 0, kFirstScreen).size() != kFirstScreen)
            throw std::runtime_error("the first screen of the history is short");
    });
    // The command line's timer counts whole milliseconds, too coarse for this read.
    RawSqlite raw(file, ctx.archive.databaseKey());
    const QString last = QStringLiteral("select * from change_history order by id desc limit %1").arg(kFirstScreen);
    auto readLast = [&](int) {
        RawSqlite::Query rows(raw, last);
        size_t bytes = 0;
        while (rows.next()) {
            for (int column = 0; column < rows.columnCount(); ++column)
                bytes += std::strlen(rows.text(column));
        }
        if (bytes == 0)
            throw std::runtime_error("the large history is empty");
    };
    readLast(0);
    auto base = timeRuns(ctx.runs, readLast);
    return measured(result, ours, base,
        QStringLiteral("%1 entries; baseline: the engine's C API reading the last %2 rows as text")
            .arg(kLargeHistory)
            .arg(kFirstScreen));
}

// The whole chain check of the window's button at a million entries; the check at start-up
// covers the newest ChangeHistory::kCheckedAtStart of them.
FigureResult measureHistoryCheck(FigureContext& ctx, FigureResult result)
{
    const QString file = largeHistory(ctx);
    auto db = Database::open(file, ctx.archive.databaseKey());
    auto ours = timeRuns(ctx.runs, [&](int) {
        if (ChangeHistory::check(*db))
            throw std::runtime_error("the large history's chain is broken");
    });
    CommandLineSql cli(file, ctx.archive.databaseKey());
    auto base = cli.time({ QStringLiteral("select count(*), sum(length(fields)) from change_history") }, ctx.runs);
    return measured(result, ours, base,
        QStringLiteral("%1 entries; baseline: the command line reading every entry's fields").arg(kLargeHistory));
}
