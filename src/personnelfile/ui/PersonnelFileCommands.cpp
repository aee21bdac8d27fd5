/*
 * Opens the two windows modally: the file window only for a given person and under the right dacl,
 * the class window without a check here, since its handlers ask before each change.
 */
#include "personnelfile/ui/PersonnelFileCommands.h"

#include "access/ui/RequireRight.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "personnelfile/ui/MaterialClassWindow.h"
#include "personnelfile/ui/PersonnelFileWindow.h"

void openPersonnelFile(QWidget* parent, const QString& bid)
{
    if (bid.isEmpty()) {
        Messages::information(parent, QStringLiteral("没有要查看档案材料的人员！"));
        return;
    }
    if (!requireRight(parent, QStringLiteral("dacl")))
        return;
    PersonnelFileWindow window(bid, parent);
    DialogRunner::run(window);
}

void openMaterialClasses(QWidget* parent)
{
    MaterialClassWindow window(parent);
    DialogRunner::run(window);
}
