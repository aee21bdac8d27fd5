#include "stats/StatisticsCatalogue.h"

#include "db/Database.h"
#include "records/FieldCatalogue.h"

#include <QHash>
#include <algorithm>

namespace {

using C = StatCategory;

const std::vector<StatCategoryDef> kCategories = {
    { C::Sex, "Sex", "sextong", false },
    { C::Nation, "Nation", "nationtong", false },
    { C::Polity, "Polity", "zhengtong", false },
    { C::Marriage, "Marriage", "marrtong", false },
    { C::Literacy, "Literacy", "wengtong", false },
    { C::Specialty, "Specialty", "zhuanyetong", false },
    { C::TotalService, "gl", "zonggonglintong", true },
    { C::Department, "Department", "depatong", false },
    { C::Technical, "Technical", "techtong", false },
    { C::Business, "Business", "busstong", false },
    { C::WorkType, "WorkType", "worktong", false },
    { C::ServiceHere, "bdwgl", "gonglintong", true },
    { C::Age, "BirthDate", "agetong", false },
};

// The custom captions of baseinfo's columns, keyed by lower-case column name.
QHash<QString, QString> captionsInForce(Database& db)
{
    QHash<QString, QString> captions;
    Statement rows = db.prepare(QStringLiteral("select zd, zd_name, old_name, sg from zdsz where biao=? order by id"));
    rows.bind(1, QStringLiteral("baseinfo"));
    while (rows.next()) {
        // A row still at its default (sg = 1) shows old_name, a renamed one zd_name.
        QString caption = rows.integer(3) == 1 ? rows.text(2) : rows.text(1);
        captions.insert(rows.text(0).trimmed().toLower(), caption);
    }
    return captions;
}

} // namespace

const std::vector<StatCategoryDef>& StatisticsCatalogue::categories()
{
    return kCategories;
}

const StatCategoryDef& StatisticsCatalogue::definition(StatCategory category)
{
    return kCategories[position(category)];
}

int StatisticsCatalogue::position(StatCategory category)
{
    auto found = std::find_if(kCategories.begin(), kCategories.end(),
        [category](const StatCategoryDef& def) { return def.category == category; });
    return int(found - kCategories.begin());
}

QStringList StatisticsCatalogue::listEntries(Database& db)
{
    QHash<QString, QString> custom = captionsInForce(db);
    QStringList entries;
    for (const StatCategoryDef& def : kCategories) {
        if (def.category == StatCategory::Age) {
            entries.append(QStringLiteral("年    龄"));
            continue;
        }
        QString column = QString::fromLatin1(def.column);
        const FieldDef* field = FieldCatalogue::find(column);
        entries.append(custom.value(column.toLower(), field ? QString::fromUtf8(field->caption) : column));
    }
    return entries;
}
