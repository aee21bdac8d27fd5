/*
 * Each command builds its window on the stack and runs it through DialogRunner, so the window is
 * destroyed when the command returns; lists are passed by reference and must outlive it.
 */
#include "records/ui/SearchImportCommands.h"

#include "base/ui/DialogRunner.h"
#include "records/ui/Tfrmbase_in_excel.h"
#include "records/ui/Tfrmbasesearch.h"
#include "records/ui/Tfrmexporttoexcel.h"

void openSearch(QWidget* parent, MainList& list)
{
    Tfrmbasesearch window(list, parent);
    DialogRunner::run(window);
}

void openStaffExport(QWidget* parent, GridModel& list)
{
    Tfrmexporttoexcel window(list, parent);
    DialogRunner::run(window);
}

void openImport(QWidget* parent, std::function<void()> refreshMainList)
{
    Tfrmbase_in_excel window(std::move(refreshMainList), parent);
    DialogRunner::run(window);
}
