/*
 * Runs two settings windows through DialogRunner, each a local object that is destroyed when the
 * function returns.
 */
#include "main/ui/GridSettingsCommands.h"

#include "base/ui/DialogRunner.h"
#include "main/ui/Tfrmgridviewset.h"
#include "main/ui/Tfrmzdsz.h"

void openGridColumnSettings(QWidget* parent)
{
    Tfrmgridviewset window(parent);
    DialogRunner::run(window);
}

void openCustomFieldNames(QWidget* parent)
{
    Tfrmzdsz window(parent);
    DialogRunner::run(window);
}
