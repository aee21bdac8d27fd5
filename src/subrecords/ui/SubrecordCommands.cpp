/*
 * Opens the list windows and the employee picker as modal windows that live on the stack for the
 * length of the call.
 */
#include "subrecords/ui/SubrecordCommands.h"

#include "access/ui/RequireRight.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "settings/AppContext.h"
#include "subrecords/ContractModule.h"
#include "subrecords/ui/SubrecordListWindow.h"
#include "subrecords/ui/Tfrmsystemsearch.h"

void openModule(const SubrecordModule& module, QWidget* parent)
{
    // A module without an open right skips the check and opens for everyone.
    if (!module.rights.open.isEmpty() && !requireRight(parent, module.rights.open))
        return;
    openSubrecordList(module, parent);
}

void openSubrecordList(const SubrecordModule& module, QWidget* parent)
{
    SubrecordListWindow window(module, parent);
    DialogRunner::run(window);
}

void openContracts(QWidget* parent)
{
    openSubrecordList(ContractModule::descriptor(), parent);
}

std::optional<PickedEmployee> pickEmployee(QWidget* parent)
{
    Tfrmsystemsearch picker(parent);
    // Closing the picker any other way than by accepting it counts as no choice.
    if (DialogRunner::run(picker) != QDialog::Accepted)
        return std::nullopt;
    return picker.picked();
}
