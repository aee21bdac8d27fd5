#pragma once

#include <QString>
#include <functional>

class QMenu;
class QMenuBar;
class QToolBar;
class QAction;

// The main window's menus and tool bar; every entry names a command of MainCommands.
namespace MainMenus {
// Makes the action of one menu entry or tool button for a command.
using ActionFactory = std::function<QAction*(const QString& command, const QString& text)>;

void buildMenuBar(QMenuBar* bar, const ActionFactory& action);
// Returns the print button's menu (打印选中行, 打印全部行).
void buildToolBar(QToolBar* bar, const ActionFactory& action);
void addPrintItems(QMenu* menu, const ActionFactory& action);

extern const QString kBackgroundHint; // "显示精美图片背景"
extern const QString kBackgroundHideHint; // "关闭图片背景，显示表格"
} // namespace MainMenus
