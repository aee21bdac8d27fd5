/*
 * Times the statistics counts and the change of an employee's number through the program's own
 * classes, each against SQL run by a command-line client. The statistics only read, and their
 * baseline runs on ctx.slim. Renumbering writes, so its runs come in pairs that undo each other,
 * between markChanging() and markRestored(). Each figure hands both lists of times to measured().
 */
#include "Figure.h"
#include "SlimCopy.h"

#include "db/Database.h"
#include "records/PersonnelRecord.h"
#include "records/RecordStore.h"
#include "stats/CategoryStatistics.h"
#include "stats/StatisticsCatalogue.h"

#include <QDate>
#include <stdexcept>

namespace {

// Takes the text by value because replace() edits it in place; O'Neil becomes 'O''Neil'.
QString literal(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A category's grouped query as the command line runs it, on the copy that holds only `sflz`
// and the counted column.
QString statisticsSql(const StatCategoryDef& def)
{
    // Both forms count a non-null expression, so a group of null values appears with a count of 0.
    // Age groups by the stored date itself, not by the computed age, so one age can span several
    // rows.
    const QString column = QString::fromLatin1(def.column);
    if (def.category == StatCategory::Age)
        return QStringLiteral("select %1,count(strftime('%Y',Date())-strftime('%Y',%1)) as SumDept "
                              "from %2 where sflz=0 group by %1")
            .arg(column, SlimCopy::narrowTable(column));
    return QStringLiteral("select %1,count(%1) as SumDept from %2 where sflz=0 group by %1")
        .arg(column, SlimCopy::narrowTable(column));
}

// The row update and the ten linked tables, in one transaction, as the command line runs them.
QStringList renumberSql(const QString& from, const QString& to)
{
    QStringList sql { QStringLiteral("begin"),
        QStringLiteral("update baseinfo set BID=%1 where BID=%2 and sflz=0").arg(literal(to), literal(from)) };
    // Unlike the update above, these carry no sflz condition: every linked row with the old number
    // moves.
    for (const QString& table : RecordStore::linkedTables())
        sql << QStringLiteral("update %1 set BID=%2 where BID=%3").arg(table, literal(to), literal(from));
    sql << QStringLiteral("commit");
    return sql;
}

} // namespace

FigureResult measureStatistics(FigureContext& ctx, FigureResult result)
{
    // Taken once, so that runs on either side of midnight count ages against the same day.
    const QDate today = QDate::currentDate();
    QStringList sql;
    for (const StatCategoryDef& def : StatisticsCatalogue::categories())
        sql << statisticsSql(def);
    // An untimed count first, so that the one-time costs of a first call stay out of the runs.
    CategoryStatistics::count(ctx.db, StatCategory::Sex, today);
    auto ours = timeRuns(ctx.runs, [&](int) {
        for (const StatCategoryDef& def : StatisticsCatalogue::categories())
            CategoryStatistics::count(ctx.db, def.category, today);
    });
    auto base = ctx.slim.time(sql, ctx.runs);
    return measured(result, ours, base,
        QStringLiteral("baseline: the thirteen GROUP BY queries, each on a copy of sflz and its column alone"));
}

FigureResult measureStatisticsCategory(FigureContext& ctx, FigureResult result, int category)
{
    const QDate today = QDate::currentDate();
    const StatCategoryDef& def = StatisticsCatalogue::definition(StatCategory(category));
    auto ours = timeRuns(ctx.runs, [&](int) { CategoryStatistics::count(ctx.db, def.category, today); });
    auto base = ctx.slim.time({ statisticsSql(def) }, ctx.runs);
    return measured(result, ours, base,
        QStringLiteral("baseline: the GROUP BY on a copy of sflz and %1 alone").arg(QLatin1String(def.column)));
}

// Runs alternate between the old number and a new one, so the archive ends as it began; the
// mark tells the next run to rebuild it should this one be interrupted half-way.
FigureResult measureRenumber(FigureContext& ctx, FigureResult result)
{
    const QString first = ctx.facts.renumberBid;
    const QString second = QStringLiteral("R") + first;
    auto id = RecordStore::findCurrent(ctx.db, first);
    if (!id)
        throw std::runtime_error("the employee with many linked rows is missing");
    PersonnelRecord record = RecordStore::load(ctx.db, *id);
    // An odd count is rounded up, 5 to 6, so that the last run restores the first number, which
    // the baseline's run 0 starts from as well.
    int runs = ctx.runs % 2 ? ctx.runs + 1 : ctx.runs;
    ctx.archive.markChanging();
    auto ours = timeRuns(runs, [&](int run) {
        record.setValue(QStringLiteral("BID"), run % 2 ? first : second);
        // The record already holds the new number here, so the old one is passed separately.
        RecordStore::update(ctx.db, record, run % 2 ? second : first);
    });
    std::vector<QStringList> baseRuns;
    for (int run = 0; run < runs; ++run)
        baseRuns.push_back(run % 2 ? renumberSql(second, first) : renumberSql(first, second));
    auto base = ctx.cli.time(baseRuns);
    // Not reached if anything above throws, which leaves the changing mark in place.
    ctx.archive.markRestored();
    return measured(result, ours, base,
        QStringLiteral("%1 linked rows; ours: the record editor's save with a new number; baseline: the eleven "
                       "UPDATEs in one transaction")
            .arg(ctx.facts.renumberLinkedRows));
}
