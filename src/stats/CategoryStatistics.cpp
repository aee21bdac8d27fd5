#include "stats/CategoryStatistics.h"

#include "base/TextRules.h"
#include "db/Database.h"
#include "db/DerivedData.h"
#include "stats/StatisticsCatalogue.h"

std::vector<StatGroup> CategoryStatistics::count(Database& db, StatCategory category, const QDate& today)
{
    if (category == StatCategory::Age)
        return countByAgeBand(db, today);
    const StatCategoryDef& def = StatisticsCatalogue::definition(category);
    return countByColumn(db, QString::fromLatin1(def.column), def.yearsSuffix);
}

qint64 CategoryStatistics::currentStaff(Database& db)
{
    return DerivedData::currentStaff(db);
}

std::vector<StatTableLine> CategoryStatistics::tableLines(const std::vector<StatGroup>& groups, qint64 total)
{
    std::vector<StatTableLine> lines;
    lines.reserve(groups.size());
    for (const StatGroup& group : groups)
        lines.push_back({ group.label, QString::number(group.count), percentage(group.count, total) });
    return lines;
}

QString CategoryStatistics::percentage(qint64 count, qint64 total)
{
    double share = total > 0 ? double(count) / double(total) * 100.0 : 0.0;
    return QString::number(share, 'f', 2) + QLatin1Char('%');
}

int CategoryStatistics::age(const QDate& birth, const QDate& today)
{
    // 1461 days are four years of 365.25 days; integer division truncates as required.
    return int(birth.daysTo(today) * 4 / 1461);
}

int CategoryStatistics::ageBand(int age)
{
    if (age < 20)
        return 0;
    if (age >= 60)
        return 5;
    return age / 10 - 1;
}

const QStringList& CategoryStatistics::ageBandLabels()
{
    static const QStringList labels = {
        QStringLiteral("20岁以下"),
        QStringLiteral("20-29岁"),
        QStringLiteral("30-39岁"),
        QStringLiteral("40-49岁"),
        QStringLiteral("50-59岁"),
        QStringLiteral("60岁以上"),
    };
    return labels;
}

std::vector<StatGroup> CategoryStatistics::countByColumn(Database& db, const QString& column, bool yearsSuffix)
{
    // Every row is grouped and the current staff counted in each group: the statement names
    // only the column and sflz, which the column's own count index holds in the groups'
    // order, so the rows with their photographs are never read. Groups without current staff
    // are left out, as a filter on sflz would leave them.
    Statement rows
        = db.prepare(QStringLiteral("select %1, count(case when sflz=0 then %2 end) as SumDept from baseinfo "
                                    "group by %1 having count(case when sflz=0 then 1 end)>0 order by %1")
                         .arg(column, yearsSuffix ? column : QStringLiteral("1")));
    std::vector<StatGroup> groups;
    while (rows.next()) {
        QString label = rows.text(0);
        if (yearsSuffix)
            label += QStringLiteral("年");
        else if (rows.isNull(0))
            label.clear(); // a missing text counts as the empty text it is shown as
        if (!groups.empty() && !yearsSuffix && label.isEmpty() && groups.back().label.isEmpty())
            groups.back().count += rows.integer(1); // missing values sort first, just before ''
        else
            groups.push_back({ label, rows.integer(1) });
    }
    return groups;
}

std::vector<StatGroup> CategoryStatistics::countByAgeBand(Database& db, const QDate& today)
{
    std::vector<StatGroup> bands;
    for (const QString& label : ageBandLabels())
        bands.push_back({ label, 0 });
    // Read from the birth dates' count index alone, as countByColumn's groups are.
    Statement rows = db.prepare(QStringLiteral("select BirthDate, count(case when sflz=0 then 1 end) as SumDept "
                                               "from baseinfo group by BirthDate"));
    while (rows.next()) {
        // A birth date that is no date belongs to no band; it must not spoil the others.
        QDate birth = fromStoredDate(rows.text(0));
        if (birth.isValid())
            bands[ageBand(age(birth, today))].count += rows.integer(1);
    }
    return bands;
}
