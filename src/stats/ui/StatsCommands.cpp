/*
 * Runs the statistics window as a local dialog that ends with the call.
 */
#include "stats/ui/StatsCommands.h"

#include "base/ui/DialogRunner.h"
#include "stats/ui/TfrmDB_Chart.h"

void openStatistics(StatCategory preselected, QWidget* parent)
{
    TfrmDB_Chart window(preselected, parent);
    DialogRunner::run(window);
}
