#pragma once

#include "stats/StatCategory.h"

#include <QString>
#include <QStringList>
#include <vector>

class Database;

// One category of the statistics: what it counts and which right guards it.
struct StatCategoryDef {
    StatCategory category;
    const char* column; // the baseinfo column counted (BirthDate for the age bands)
    const char* right; // the operator column that allows it
    bool yearsSuffix; // group labels are whole years and read "5年"
};

class StatisticsCatalogue {
public:
    // The categories in the order of the statistics window's category list.
    static const std::vector<StatCategoryDef>& categories();
    static const StatCategoryDef& definition(StatCategory category);
    // The category's place in the window's list.
    static int position(StatCategory category);

    // The texts of the window's category list: the captions in force of the counted columns,
    // then the age entry. Throws DbError.
    static QStringList listEntries(Database& db);
};
