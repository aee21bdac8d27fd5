/*
 * Opens the change dialogs and refreshes the main list after a saved change. Transfer and
 * resignation report a save by being accepted, reinstatement through a callback.
 */
#include "changes/ui/ChangeCommands.h"

#include "base/ui/DialogRunner.h"
#include "changes/ui/Tfrmdiaodong.h"
#include "changes/ui/Tfrmfuzhi.h"
#include "changes/ui/Tfrmlizhi.h"
#include "changes/ui/Tfrmlizhi_history.h"
#include "records/ui/MainList.h"
#include "settings/AppContext.h"

void openTransfer(MainList& list)
{
    Tfrmdiaodong dialog(app().session().CurrentBID, list.window());
    if (DialogRunner::run(dialog) == QDialog::Accepted)
        list.refresh();
}

void openResignation(MainList& list)
{
    Tfrmlizhi dialog(app().session().CurrentBID, list.window());
    if (DialogRunner::run(dialog) == QDialog::Accepted)
        list.refresh();
}

void openReinstatement(MainList& list)
{
    // This dialog can save several times before it closes, so the result of run() is not needed.
    // Capturing the list by reference holds because the dialog ends within this function.
    Tfrmfuzhi dialog([&list] { list.refresh(); }, list.window());
    DialogRunner::run(dialog);
}

void openResignedArchive(QWidget* parent)
{
    Tfrmlizhi_history window(parent);
    DialogRunner::run(window);
}
