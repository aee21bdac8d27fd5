/*
 * Writes one row per print or export to processing_log and reads the rows back, as entries for a
 * range of days or as a source for a grid. Times are compared as text, which works because
 * timeText() puts the year first and pads with zeros. mark() uses the same time format.
 */
#include "privacy/ProcessingLog.h"

#include "db/Database.h"
#include "db/Statement.h"

QString ProcessingLog::timeText(const QDateTime& at)
{
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString ProcessingLog::mark(const QString& operatorName, const QString& host, const QDateTime& at)
{
    // One arg() call fills all three places in a single pass, so a "%2" inside an operator name is
    // not replaced in turn.
    return QStringLiteral("操作员：%1，计算机：%2，时间：%3").arg(operatorName, host, timeText(at));
}

void ProcessingLog::record(Database& db, const ProcessingEntry& entry)
{
    db.execute(QStringLiteral("insert into processing_log (at, operator, host, what, persons, masked, target) "
                              "values (?, ?, ?, ?, ?, ?, ?)"),
        { entry.at, entry.operatorName, entry.host, entry.what, entry.persons, entry.masked ? 1 : 0, entry.target });
}

std::vector<ProcessingEntry> ProcessingLog::list(Database& db, const QDate& from, const QDate& to)
{
    Statement rows = db.prepare(QStringLiteral("select at, operator, host, what, persons, masked, target "
                                               "from processing_log where at >= ? and at < ? order by id desc"));
    // The upper bound is the day after `to`, excluded: for 2024-05-31 the test is at <
    // "2024-06-01", which still takes "2024-05-31 23:59:59".
    rows.bindAll({ from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate) });
    std::vector<ProcessingEntry> entries;
    while (rows.next())
        entries.push_back({ rows.text(0), rows.text(1), rows.text(2), rows.text(3), int(rows.integer(4)),
            rows.integer(5) != 0, rows.text(6) });
    return entries;
}

GridSource ProcessingLog::listing()
{
    // The names given in the inner select, such as `shown`, are the fields listColumns() refers
    // to; change them together.
    GridSource source;
    // Newest first: the keys count down.
    source.from = QStringLiteral("(select -id as k, at, operator, host, what, persons, "
                                 "case when masked=1 then '已遮蔽' else '未遮蔽' end as shown, target "
                                 "from processing_log) as entries");
    // Ids 1, 2, 3 become keys -3, -2, -1, so ascending key order puts the latest row first.
    source.key = QStringLiteral("k");
    return source;
}

std::vector<GridColumn> ProcessingLog::listColumns()
{
    GridColumn persons { QStringLiteral("persons"), QStringLiteral("人数"), 60 };
    persons.kind = GridValueKind::Number;
    return { { QStringLiteral("at"), QStringLiteral("时间"), 140 },
        { QStringLiteral("operator"), QStringLiteral("操作员"), 80 },
        { QStringLiteral("host"), QStringLiteral("计算机"), 110 },
        { QStringLiteral("what"), QStringLiteral("内容"), 220, Qt::AlignLeft | Qt::AlignVCenter }, persons,
        { QStringLiteral("shown"), QStringLiteral("敏感信息"), 70 },
        { QStringLiteral("target"), QStringLiteral("文件或报表"), 260, Qt::AlignLeft | Qt::AlignVCenter } };
}
