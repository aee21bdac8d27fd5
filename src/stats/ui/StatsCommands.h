#pragma once

#include "stats/StatCategory.h"

class QWidget;

// The thirteen commands of the statistics menu. The caller has checked the command's right
// (StatisticsCatalogue::definition(category).right); the window opens on that category.
void openStatistics(StatCategory preselected, QWidget* parent);
