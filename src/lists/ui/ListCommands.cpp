/*
 * Opens the list and department windows, each built on the stack and run to its end before the
 * function returns.
 */
#include "lists/ui/ListCommands.h"

#include "base/ui/DialogRunner.h"
#include "lists/ReferenceListCatalogue.h"
#include "lists/ui/ReferenceListWindow.h"
#include "lists/ui/TfrmDepartSet.h"
#include "settings/AppContext.h"

void openReferenceList(const QString& table, QWidget* parent)
{
    const ReferenceListDef* def = ReferenceListCatalogue::find(table);
    if (!def) {
        qWarning("openReferenceList: %s is not a reference list", qPrintable(table));
        return;
    }
    ReferenceListWindow window(app().db(), *def, parent);
    DialogRunner::run(window);
}

void openDepartmentEditor(QWidget* parent)
{
    TfrmDepartSet window(app().db(), std::nullopt, parent);
    DialogRunner::run(window);
}

// Passing a caller, where the editor passes nullopt, selects pick mode. The path is read after the
// run, while the window still exists.
std::optional<QString> pickDepartment(DeptPickCaller caller, QWidget* parent)
{
    TfrmDepartSet window(app().db(), caller, parent);
    DialogRunner::run(window);
    return window.pickedPath();
}
