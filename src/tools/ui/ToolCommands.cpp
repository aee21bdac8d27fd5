/*
 * Builds each office tool window on the stack and runs it through DialogRunner, so every call
 * starts with a new window and destroys it on return.
 */
#include "tools/ui/ToolCommands.h"

#include "base/ui/DialogRunner.h"
#include "records/ui/Tfrmshengfenidsearch.h"
#include "tools/ui/TfrmWNL.h"
#include "tools/ui/TfrmYouBian.h"

void openIdNumberLookup(QWidget* parent)
{
    Tfrmshengfenidsearch window(parent);
    window.FormCreate();
    DialogRunner::run(window);
}

void openPostcodeLookup(QWidget* parent)
{
    TfrmYouBian window(parent);
    DialogRunner::run(window);
}

void openPerpetualCalendar(QWidget* parent)
{
    TfrmWNL window(parent);
    DialogRunner::run(window);
}
