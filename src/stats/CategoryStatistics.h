#pragma once

#include "stats/StatCategory.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class Database;

// One bar of the chart: a group of the category and its head count.
struct StatGroup {
    QString label;
    qint64 count = 0;
};

// One line of the statistics table, as shown and as exported.
struct StatTableLine {
    QString caption;
    QString count;
    QString percentage;
};

// Head counts of the current staff (sflz=0) by one category.
class CategoryStatistics {
public:
    // The groups in ascending order of their value, labels with "年" for years of service;
    // for the age category the six bands in their fixed order. Ages are taken on `today`.
    // Throws DbError.
    static std::vector<StatGroup> count(Database& db, StatCategory category, const QDate& today);
    // The number of current staff, the denominator of every percentage.
    static qint64 currentStaff(Database& db);
    // The table lines of the groups against the current staff.
    static std::vector<StatTableLine> tableLines(const std::vector<StatGroup>& groups, qint64 total);

    // count / total as "62.50%"; "0.00%" when there is nobody to count.
    static QString percentage(qint64 count, qint64 total);
    // Whole years of 365.25 days between birth and today, truncated.
    static int age(const QDate& birth, const QDate& today);
    // The band of an age: 0 "20岁以下" .. 5 "60岁以上".
    static int ageBand(int age);
    static const QStringList& ageBandLabels();

private:
    static std::vector<StatGroup> countByColumn(Database& db, const QString& column, bool yearsSuffix);
    static std::vector<StatGroup> countByAgeBand(Database& db, const QDate& today);
};
