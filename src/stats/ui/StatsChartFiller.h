#pragma once

#include "stats/CategoryStatistics.h"

#include <vector>

class QAreaSeries;
class QChart;

// Draws the groups of a category as bars, each in its own colour, over the axes "类型" and
// "人数"; the legend names every bar with its head count.
class StatsChartFiller {
public:
    static void fill(QChart& chart, const std::vector<StatGroup>& groups);

private:
    static void clear(QChart& chart);
    static QAreaSeries* bar(int n, const StatGroup& group);
};
