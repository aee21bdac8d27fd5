#include "main/ui/MainCommands.h"

#include "access/Rights.h"
#include "access/ui/AccessCommands.h"
#include "app/AppContext.h"
#include "app/ui/Messages.h"
#include "main/ToolPrograms.h"
#include "main/ui/GridSettingsCommands.h"
#include "main/ui/MainList.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

const QString MainCommands::kNotYetAvailable = QStringLiteral("此功能暂未提供，敬请期待后续版本。");

namespace {

CommandHandler open(void (*opener)(QWidget*))
{
    return [opener](MainList& list) { opener(list.window()); };
}

CommandHandler notYet()
{
    return [](MainList& list) { MainCommands::notYetAvailable(list.window()); };
}

// Commands that work on the current employee first make sure there is one.
CommandHandler needsRows(const QString& emptyMessage, CommandHandler then)
{
    return [emptyMessage, then](MainList& list) {
        if (list.rowCount() == 0) {
            Messages::information(list.window(), emptyMessage);
            return;
        }
        app().session().CurrentBID = list.currentBID();
        then(list);
    };
}

// Printing reports an empty list before it asks for the right.
CommandHandler printRows()
{
    return [](MainList& list) {
        if (list.rowCount() == 0) {
            Messages::information(list.window(), QStringLiteral("表格内没有可打印的人员数据！"));
            return;
        }
        if (MainCommands::requireRight(list.window(), QStringLiteral("printinfo")))
            MainCommands::notYetAvailable(list.window());
    };
}

void startProgram(QWidget* parent, const QString& program)
{
    if (!ToolPrograms::start(program))
        Messages::error(
            parent, QStringLiteral("无法启动程序“%1”，请检查设置文件chengchuan.ini中的[tools]设置。").arg(program));
}

CommandHandler startTool(QString ToolPrograms::*which)
{
    return [which](MainList& list) { startProgram(list.window(), ToolPrograms::load(app().folder()).*which); };
}

void openHelp(MainList& list)
{
    QString help = ToolPrograms::load(app().folder()).helpFile;
    if (!QFileInfo::exists(help)) {
        Messages::warning(list.window(),
            QStringLiteral("找不到帮助文件“%1”，重新安装软件可能会解决问题。").arg(QFileInfo(help).fileName()));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        Messages::error(list.window(), QStringLiteral("无法打开帮助文件“%1”。").arg(QFileInfo(help).fileName()));
}

void openCustomNamesAndRebuild(MainList& list)
{
    openCustomFieldNames(list.window());
    list.rebuildTree();
}

} // namespace

std::vector<MainCommand> MainCommands::table(const MainWindowActions& a)
{
    const QString none; // no right
    return {
        { "likai", "likai", a.lock },
        { "relogin", "relogin", a.relogin },
        { "modifypass", "modifypass", open(openPasswordChange) },
        { "addordeloper", "addordeloper", open(openOperators) },
        { "quanxianset", "quanxianset", open(openRights) },
        { "infoset", "infoset", notYet() },
        { "zidingyiset", "zidingyiset", openCustomNamesAndRebuild },
        { "qitaset", "qitaset", notYet() },
        { "birthalert", "birthalert", notYet() },
        { "exit", none, [](MainList& list) { list.window()->close(); } },
        { "nationset", "nationset", notYet() },
        { "marrset", "marrset", notYet() },
        { "zhengset", "zhengset", notYet() },
        { "wengset", "wengset", notYet() },
        { "zhuanyeset", "zhuanyeset", notYet() },
        { "lizhiset", "lizhiset", notYet() },
        { "techset", "techset", notYet() },
        { "bussset", "bussset", notYet() },
        { "workset", "workset", notYet() },
        { "depaset", "depaset", notYet() },
        { "addnew", "addnew", notYet() },
        { "modify", "modify", needsRows(QStringLiteral("没有要修改的档案数据！"), notYet()) },
        { "isdelete", "isdelete", a.deleteStaff, true },
        { "print_selected", "printinfo", printRows(), true },
        { "print_all", "printinfo", printRows(), true },
        { "searchinfo", "searchinfo", notYet() },
        { "export", "export", needsRows(QStringLiteral("表格内没有要导出的数据！"), notYet()) },
        { "fromexcel", "fromexcel", notYet() },
        { "jisuangl", "jisuangl", notYet() },
        { "hetong", "hetong", notYet() },
        { "pexun", "pexun", notYet() },
        { "zhengjian", "zhengjian", notYet() },
        { "gangwei", "gangwei", notYet() },
        { "gongzi", "gongzi", notYet() },
        { "gongshang", "gongshang", notYet() },
        { "qingjia", "qingjia", notYet() },
        { "dangfei", "dangfei", notYet() },
        { "diaodong", "diaodong", needsRows(QStringLiteral("没有要调动的人员数据！"), notYet()) },
        { "diaodongsearch", "diaodongsearch", notYet() },
        { "lizhi", "lizhi", needsRows(QStringLiteral("没有要离职的人员数据！"), notYet()) },
        { "lizhisearch", "lizhisearch", notYet() },
        { "lizhihistory", "lizhihistory", notYet() },
        { "fuzhi", "fuzhi", notYet() },
        { "fuzhisearch", "fuzhisearch", notYet() },
        { "depatong", "depatong", notYet() },
        { "techtong", "techtong", notYet() },
        { "busstong", "busstong", notYet() },
        { "worktong", "worktong", notYet() },
        { "zhengtong", "zhengtong", notYet() },
        { "marrtong", "marrtong", notYet() },
        { "wengtong", "wengtong", notYet() },
        { "zhuanyetong", "zhuanyetong", notYet() },
        { "sextong", "sextong", notYet() },
        { "nationtong", "nationtong", notYet() },
        { "agetong", "agetong", notYet() },
        { "gonglintong", "gonglintong", notYet() },
        { "zonggonglintong", "zonggonglintong", notYet() },
        { "databuckup", "databuckup", notYet() },
        { "datarestore", "datarestore", notYet() },
        { "datacomp", "datacomp", notYet() },
        { "datastart", "datastart", notYet() },
        { "tongxunlu", "tongxunlu", notYet() },
        { "richangjishi", "richangjishi", notYet() },
        { "postcode", none, notYet() },
        { "idlookup", none, notYet() },
        { "calendar", none, notYet() },
        { "calculator", none, startTool(&ToolPrograms::calculator) },
        { "notepad", none, startTool(&ToolPrograms::textEditor) },
        { "help", none, openHelp },
        { "about", none, notYet() },
        { "showall", none, [](MainList& list) { list.showAll(); } },
        { "background", none, a.toggleBackground },
        { "grid_set", "grid_set", open(openGridColumnSettings) },
        { "grid_save", "grid_save", a.saveGridLayout },
        { "grid_find", none, a.findInGrid },
        { "save_tree_width", none, a.saveTreeWidth },
    };
}

void MainCommands::run(const MainCommand& command, MainList& list)
{
    if (!command.handlerChecksRight && !command.right.isEmpty() && !requireRight(list.window(), command.right))
        return;
    if (command.run)
        command.run(list);
}

bool MainCommands::requireRight(QWidget* parent, const QString& right)
{
    if (hasRight(right))
        return true;
    Messages::information(parent, kNoRightMessage);
    return false;
}

void MainCommands::notYetAvailable(QWidget* parent)
{
    Messages::information(parent, kNotYetAvailable);
}
