/*
 * Locates the program folder and turns an exception into a message box and an empty result; the
 * QApplication must exist before the call.
 */
#include "app/ui/StartFolder.h"

#include "archivebuilder/DeliveredDatabase.h"
#include "base/ui/Messages.h"
#include "settings/InstalledLayout.h"

#include <QApplication>
#include <stdexcept>

std::optional<ProgramFolder> programFolderForThisRun()
{
    try {
        return InstalledLayout::locate(QApplication::applicationDirPath(), DeliveredDatabase::build);
    } catch (const std::exception& error) {
        Messages::error(nullptr, QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}
