#include "Figure.h"

#include "db/Database.h"
#include "records/PersonnelRecord.h"
#include "records/RecordStore.h"
#include "stats/CategoryStatistics.h"

#include <QDate>
#include <stdexcept>

namespace {

QString literal(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The thirteen grouped queries of the statistics, as the command line runs them.
QStringList statisticsSql()
{
    QStringList sql;
    for (const char* column : { "Department", "Technical", "Business", "WorkType", "Polity", "Marriage", "Literacy",
             "Specialty", "Sex", "Nation", "bdwgl", "gl" })
        sql << QStringLiteral("select %1,count(%1) as SumDept from baseinfo where sflz=0 group by %1")
                   .arg(QLatin1String(column));
    sql << QStringLiteral("select birthdate,count(strftime('%Y',Date())-strftime('%Y',birthdate)) as SumDept "
                          "from baseinfo where sflz=0 group by birthdate");
    return sql;
}

// The row update and the ten linked tables, in one transaction, as the command line runs them.
QStringList renumberSql(const QString& from, const QString& to)
{
    QStringList sql { QStringLiteral("begin"),
        QStringLiteral("update baseinfo set BID=%1 where BID=%2 and sflz=0").arg(literal(to), literal(from)) };
    for (const QString& table : RecordStore::linkedTables())
        sql << QStringLiteral("update %1 set BID=%2 where BID=%3").arg(table, literal(to), literal(from));
    sql << QStringLiteral("commit");
    return sql;
}

} // namespace

FigureResult measureStatistics(FigureContext& ctx, FigureResult result)
{
    const QDate today = QDate::currentDate();
    auto ours = timeRuns(ctx.runs, [&](int) {
        for (int category = int(StatCategory::Department); category <= int(StatCategory::TotalService); ++category)
            CategoryStatistics::count(ctx.db, StatCategory(category), today);
    });
    auto base = ctx.cli.time(statisticsSql(), ctx.runs);
    return measured(result, ours, base, QStringLiteral("baseline: the thirteen GROUP BY queries"));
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
    int runs = ctx.runs % 2 ? ctx.runs + 1 : ctx.runs;
    ctx.archive.markChanging();
    auto ours = timeRuns(runs, [&](int run) {
        record.setValue(QStringLiteral("BID"), run % 2 ? first : second);
        RecordStore::update(ctx.db, record, run % 2 ? second : first);
    });
    std::vector<QStringList> baseRuns;
    for (int run = 0; run < runs; ++run)
        baseRuns.push_back(run % 2 ? renumberSql(second, first) : renumberSql(first, second));
    auto base = ctx.cli.time(baseRuns);
    ctx.archive.markRestored();
    return measured(result, ours, base,
        QStringLiteral("%1 linked rows; ours: the record editor's save with a new number; baseline: the eleven "
                       "UPDATEs in one transaction")
            .arg(ctx.facts.renumberLinkedRows));
}
