/*
 * Asks FileOnlyWork, for each listed command, whether its work is unavailable on the open archive,
 * and sets the matching actions of the main window to fit. It works in both directions, so a later
 * call enables the actions again once no reason is given.
 */
#include "main/ui/FileOnlyCommandState.h"

#include "maintenance/FileOnlyWork.h"
#include "settings/AppContext.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

struct FileOnlyCommand {
    const char* id;
    const char* work;
};

const FileOnlyCommand kCommands[] = {
    { "databuckup", "备份数据" },
    { "datarestore", "恢复数据" },
    { "datacomp", "压缩和修复数据" },
    { "datastart", "初始化数据" },
};

} // namespace

void FileOnlyCommandState::apply(QWidget* mainWindow)
{
    for (const FileOnlyCommand& command : kCommands) {
        const std::optional<QString> reason = FileOnlyWork::unavailable(app().db(), QString::fromUtf8(command.work));
        const QString id = QString::fromLatin1(command.id);
        for (QAction* action : mainWindow->findChildren<QAction*>()) {
            // A command can have two actions, such as databuckup in the menu and tool_databuckup
            // on the tool bar.
            if (action->objectName() != id && action->objectName() != QLatin1String("tool_") + id)
                continue;
            action->setEnabled(!reason);
            action->setToolTip(reason ? *reason : action->text());
            action->setStatusTip(reason ? *reason : QString());
            // QMenu hides the tooltips of its actions by default.
            for (QObject* user : action->associatedObjects())
                if (auto* menu = qobject_cast<QMenu*>(user))
                    menu->setToolTipsVisible(bool(reason));
        }
    }
}
