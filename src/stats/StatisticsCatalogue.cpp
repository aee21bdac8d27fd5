/*
 * Keeps one fixed table that ties a category to its counted column, its right and its label style.
 * The row order is the shared key: position() turns a category into a row index, definition()
 * looks the row up by it, and listEntries() gives its texts in the same order, so a row of the
 * window's list indexes categories() directly.
 */
#include "stats/StatisticsCatalogue.h"

#include "records/FieldCaptions.h"

#include <algorithm>

namespace {

using C = StatCategory;

// This is not the enum's order, so an enum value must not serve as an index: Department is 0 there
// and 7 here.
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
    // definition() indexes with this result directly, so every enumerator needs a row in
    // kCategories.
    auto found = std::find_if(kCategories.begin(), kCategories.end(),
        [category](const StatCategoryDef& def) { return def.category == category; });
    return int(found - kCategories.begin());
}

QStringList StatisticsCatalogue::listEntries(Database& db)
{
    FieldCaptions captions = FieldCaptions::load(db);
    QStringList entries;
    for (const StatCategoryDef& def : kCategories) {
        if (def.category == StatCategory::Age)
            entries.append(QStringLiteral("年    龄"));
        else
            entries.append(captions.caption(QString::fromLatin1(def.column)));
    }
    return entries;
}
