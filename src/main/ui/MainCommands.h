#pragma once

#include <QString>
#include <functional>
#include <vector>

class MainList;
class QWidget;

using CommandHandler = std::function<void(MainList&)>;

// One command of the main window's menus, tool bar and pop-up menus.
struct MainCommand {
    QString id; // also the object name of its menu action
    QString right; // operator column checked before the handler runs; empty = none
    CommandHandler run;
    bool handlerChecksRight = false; // the handler tests other things first and then the right
};

// What only the main window itself can do; it hands these to the command table.
struct MainWindowActions {
    CommandHandler lock;
    CommandHandler relogin;
    CommandHandler deleteStaff;
    CommandHandler toggleBackground;
    CommandHandler saveTreeWidth;
    CommandHandler saveGridLayout;
    CommandHandler findInGrid;
};

namespace MainCommands {
// Every command, in menu order. Other subsystems wire their windows in here, one line each.
std::vector<MainCommand> table(const MainWindowActions& actions);
// Checks the command's right (refusing with the standard message) and runs it.
void run(const MainCommand& command, MainList& list);
} // namespace MainCommands
