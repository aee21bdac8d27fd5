#include "subrecords/ui/SubrecordCommands.h"

#include "app/ui/DialogRunner.h"
#include "subrecords/ContractModule.h"
#include "subrecords/ui/SubrecordListWindow.h"
#include "subrecords/ui/Tfrmsystemsearch.h"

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
    if (DialogRunner::run(picker) != QDialog::Accepted)
        return std::nullopt;
    return picker.picked();
}
