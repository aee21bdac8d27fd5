/*
 * Builds the window icon from PNGs compiled into the program, registering their resource before
 * the first path is used.
 */
#include "base/ui/ProgramIcon.h"

#include <QGuiApplication>

// Q_INIT_RESOURCE must not expand inside a namespace, hence this global function.
static void initIconResources()
{
    Q_INIT_RESOURCE(appicon);
}

namespace ProgramIcon {

QIcon icon()
{
    initIconResources();
    QIcon icon;
    for (int size : { 16, 24, 32, 48, 64, 128, 256 })
        icon.addFile(QStringLiteral(":/icons/chengchuan-%1.png").arg(size), QSize(size, size));
    return icon;
}

void install(QGuiApplication& application)
{
    application.setWindowIcon(icon());
    application.setDesktopFileName(QStringLiteral("chengchuan"));
}

} // namespace ProgramIcon
