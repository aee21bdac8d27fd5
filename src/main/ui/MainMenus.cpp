/*
 * Holds the menus and the tool bar as static tables and turns them into Qt objects. For each entry
 * with a command the caller's ActionFactory is asked for an action, so the code here knows nothing
 * of handlers or rights; the command ids must match those in MainCommands. The print button is the
 * exception: it is made here and only opens a small menu, whose two entries come from the factory
 * again.
 */
#include "main/ui/MainMenus.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

// The background entry in kTools spells out the same text as its first hint, so a change here has
// to be made there too.
const QString MainMenus::kBackgroundHint = QStringLiteral("显示精美图片背景");
const QString MainMenus::kBackgroundHideHint = QStringLiteral("关闭图片背景，显示表格");

namespace {

// The two pointers together encode four cases: separator, start of a sub-menu, end of a sub-menu,
// and ordinary command. fillMenu tells them apart.
struct Item {
    const char* text; // nullptr: separator
    const char* command; // nullptr with text: a sub-menu follows until the next {"", nullptr}
};

struct Menu {
    const char* title;
    std::vector<Item> items;
};

const std::vector<Menu>& menus()
{
    // Built on the first call and then kept, so the returned reference stays valid. An & in a text
    // marks the keyboard mnemonic of the letter after it.
    static const std::vector<Menu> list = {
        { "系统管理(&S)",
            { { "暂时离开(&L)", "likai" }, { "重新登陆(&G)", "relogin" }, { "修改口令(&P)", "modifypass" },
                { nullptr, nullptr }, { "操作员管理(&M)", nullptr }, { "添加或删除操作员", "addordeloper" },
                { "设置操作员权限", "quanxianset" }, { "", nullptr }, { nullptr, nullptr },
                { "单位信息修改(&D)", "infoset" }, { "自定义项目名称(&Z)", "zidingyiset" },
                { "其它参数设置(&Q)", "qitaset" }, { "生日提醒(&B)", "birthalert" }, { "退休提醒(&T)", "tuixiu" },
                { "档案变更记录(&H)", "biangeng" }, { "字段分类设置(&F)", "zdfl" },
                { "个人信息处理记录(&I)", "chulijilu" }, { nullptr, nullptr }, { "连接服务器档案(&J)…", "joinserver" },
                { "改用本机档案文件(&U)", "uselocalfile" }, { nullptr, nullptr }, { "退出系统(&X)", "exit" } } },
        { "基本设置(&B)",
            { { "民族类型设置(&N)", "nationset" }, { "婚姻状况设置(&M)", "marrset" },
                { "政治面貌设置(&P)", "zhengset" }, { "文化程度设置(&L)", "wengset" },
                { "所学专业设置(&S)", "zhuanyeset" }, { "离职原因设置(&R)", "lizhiset" },
                { "职称类型设置(&T)", "techset" }, { "职务类型设置(&B)", "bussset" }, { "工种类型设置(&W)", "workset" },
                { nullptr, nullptr }, { "部门类型设置(&D)", "depaset" }, { "档案材料类别设置(&A)", "daclclass" } } },
        { "档案管理(&M)",
            { { "档案登记(&N)", "addnew" }, { "修改(&M)", "modify" }, { "删除(&D)", "isdelete" },
                { "打印(&P)", nullptr }, { "打印选中行", "print_selected" }, { "打印全部行", "print_all" },
                { "", nullptr }, { "查询(&S)", "searchinfo" }, { nullptr, nullptr }, { "导出EXCEL(&E)", "export" },
                { "EXCEL导入(&I)", "fromexcel" }, { "重新计算工龄", "jisuangl" }, { nullptr, nullptr },
                { "劳动合同(&H)", "hetong" }, { "日常培训(&X)", "pexun" }, { "证件资料(&Z)", "zhengjian" },
                { "岗位情况(&G)", "gangwei" }, { "工资收入(&R)", "gongzi" }, { "工伤情况(&K)", "gongshang" },
                { "请销假情况(&J)", "qingjia" }, { "党费管理(&F)", "dangfei" }, { nullptr, nullptr },
                { "档案材料(&A)", "dacl" } } },
        { "档案变动(&C)",
            { { "员工调动(&D)", "diaodong" }, { "员工调动查询(&S)", "diaodongsearch" }, { nullptr, nullptr },
                { "员工离职(&L)", "lizhi" }, { "员工离职查询(&X)", "lizhisearch" },
                { "离职员工历史档案(&B)", "lizhihistory" }, { nullptr, nullptr }, { "员工复职(&F)", "fuzhi" },
                { "员工复职查询(&Y)", "fuzhisearch" } } },
        { "数据统计(&T)",
            { { "按部门类型统计(&D)", "depatong" }, { "按职称类型统计(&T)", "techtong" },
                { "按职务类型统计(&B)", "busstong" }, { "按工种类型统计(&W)", "worktong" },
                { "按政治面貌统计(&P)", "zhengtong" }, { "按婚姻状况统计(&M)", "marrtong" },
                { "按文化程度统计(&L)", "wengtong" }, { "按所学专业统计(&Z)", "zhuanyetong" },
                { "按性别类型统计(&S)", "sextong" }, { "按民族类型统计(&N)", "nationtong" },
                { "按人员年龄统计(&A)", "agetong" }, { "按本单位工龄统计(&J)", "gonglintong" },
                { "按总工龄统计(&G)", "zonggonglintong" } } },
        { "数据维护(&D)",
            { { "数据备份(&B)", "databuckup" }, { "数据恢复(&R)", "datarestore" }, { nullptr, nullptr },
                { "数据压缩和修复(&C)", "datacomp" }, { "数据初始化(&D)", "datastart" } } },
        { "常用工具(&L)",
            { { "通讯录(&A)", "tongxunlu" }, { "日常记事(&D)", "richangjishi" }, { nullptr, nullptr },
                { "邮编区号查询(&P)", "postcode" }, { "身份证号查询(&S)", "idlookup" }, { "万年历(&W)", "calendar" },
                { nullptr, nullptr }, { "计算器(&C)", "calculator" }, { "记事本(&N)", "notepad" } } },
        { "帮助(&H)", { { "使用说明", "help" }, { nullptr, nullptr }, { "关于(&A)", "about" } } },
    };
    return list;
}

// A text without a command marks the print button, which gets a drop-down menu. In separator rows
// the icon is mere filler and is never read.
struct Tool {
    const char* text; // nullptr: separator
    const char* command;
    const char* hint;
    QStyle::StandardPixmap icon;
};

const Tool kTools[] = {
    { "暂时离开", "likai", "暂时离开系统", QStyle::SP_DialogNoButton },
    { nullptr, nullptr, nullptr, QStyle::SP_CustomBase },
    { "档案登记", "addnew", "新档案登记", QStyle::SP_FileDialogNewFolder },
    { "修改", "modify", "修改档案资料", QStyle::SP_FileDialogDetailedView },
    { "删除", "isdelete", "删除当前选定档案资料", QStyle::SP_TrashIcon },
    { "打印", nullptr, "打印档案信息资料", QStyle::SP_FileIcon },
    { "导出", "export", "档案资料导出", QStyle::SP_DialogSaveButton },
    { "导入", "fromexcel", "档案资料Excel导入", QStyle::SP_DialogOpenButton },
    { nullptr, nullptr, nullptr, QStyle::SP_CustomBase },
    { "查询", "searchinfo", "按条件查询", QStyle::SP_FileDialogContentsView },
    { "全部", "showall", "显示所有档案资料", QStyle::SP_FileDialogListView },
    { nullptr, nullptr, nullptr, QStyle::SP_CustomBase },
    { "数据备份", "databuckup", "数据备份", QStyle::SP_DriveHDIcon },
    { nullptr, nullptr, nullptr, QStyle::SP_CustomBase },
    { "通讯录", "tongxunlu", "通讯录", QStyle::SP_DirHomeIcon },
    { "日常记事", "richangjishi", "日常记事", QStyle::SP_FileDialogInfoView },
    { nullptr, nullptr, nullptr, QStyle::SP_CustomBase },
    { "图片背景", "background", "显示精美图片背景", QStyle::SP_DesktopIcon },
    { nullptr, nullptr, nullptr, QStyle::SP_CustomBase },
    { "退出", "exit", "退出系统", QStyle::SP_DialogCloseButton },
};

// Walks the flat list with target as the menu now being filled. For 操作员管理 a sub-menu is opened,
// the next two commands go into it, and the {"", nullptr} entry sets target back to menu.
// Sub-menus are always added to menu itself, so there is one level of nesting and no more.
void fillMenu(QMenu* menu, const std::vector<Item>& items, const MainMenus::ActionFactory& action)
{
    QMenu* target = menu;
    for (const Item& item : items) {
        // The null test must come first, since the next condition reads the first character of the
        // text.
        if (!item.text)
            target->addSeparator();
        else if (!item.command && *item.text)
            target = menu->addMenu(QString::fromUtf8(item.text));
        else if (!item.command)
            target = menu;
        else
            target->addAction(action(QString::fromLatin1(item.command), QString::fromUtf8(item.text)));
    }
}

} // namespace

// QMenu::addAction does not take ownership of an existing action, so the factory has to give each
// action a parent.
void MainMenus::buildMenuBar(QMenuBar* bar, const ActionFactory& action)
{
    for (const Menu& menu : menus())
        fillMenu(bar->addMenu(QString::fromUtf8(menu.title)), menu.items, action);
}

// The same two commands also stand in the menu bar's 打印 sub-menu, so the factory is asked for each
// of them more than once and must cope with that.
void MainMenus::addPrintItems(QMenu* menu, const ActionFactory& action)
{
    menu->addAction(action(QStringLiteral("print_selected"), QStringLiteral("打印选中行")));
    menu->addAction(action(QStringLiteral("print_all"), QStringLiteral("打印全部行")));
}

// Builds the buttons in table order. Icon and hint are set after the factory returns, so they
// replace whatever icon or tooltip it gave the action.
void MainMenus::buildToolBar(QToolBar* bar, const ActionFactory& action)
{
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setMovable(false);
    for (const Tool& tool : kTools) {
        if (!tool.text) {
            bar->addSeparator();
            continue;
        }
        QString text = QString::fromUtf8(tool.text);
        QAction* act;
        if (tool.command) {
            // The factory receives the prefixed name, for example tool_likai, and must strip the
            // prefix to find the command. The prefix keeps the button's action apart from the menu
            // action likai.
            act = action(QStringLiteral("tool_") + QLatin1String(tool.command), text);
        } else {
            // Made without the factory because no command stands behind it; clicking it just shows
            // the menu.
            act = new QAction(text, bar);
            act->setObjectName(QStringLiteral("tool_print"));
            // QAction::setMenu does not take ownership, so the tool bar is made the parent and
            // deletes the menu.
            auto* menu = new QMenu(bar);
            addPrintItems(menu, action);
            act->setMenu(menu);
        }
        act->setIcon(QApplication::style()->standardIcon(tool.icon));
        act->setToolTip(QString::fromUtf8(tool.hint));
        bar->addAction(act);
        // The button exists only once the action has been added to the bar, so this has to follow
        // addAction.
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(act))) {
            button->setMinimumWidth(55);
            // InstantPopup opens the menu on a click anywhere on the button. In the default mode
            // the user would have to hold the button down.
            if (act->menu())
                button->setPopupMode(QToolButton::InstantPopup);
        }
    }
}
