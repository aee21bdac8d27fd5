#pragma once

#include <QIcon>

class QGuiApplication;

// The program's icon (data/icons), drawn from PNG sizes so that no SVG plugin is needed.
namespace ProgramIcon {
QIcon icon();
// Window icon of every window, and the desktop entry the windows belong to.
void install(QGuiApplication& application);
} // namespace ProgramIcon
