/*
 * Runs the main window: a category tree and staff grid over a background picture, with menus,
 * toolbar and status bar. The constructor builds the widgets; the first show event queues the
 * login, and the data is loaded after that has succeeded. Menu items, toolbar buttons and a double
 * click in the grid all end in runCommand(), which looks up the command by its id. A filter chosen
 * in the tree becomes the source of the grid's model, and each change of the list updates the head
 * count. Closing normally asks first and runs the exit backup, while endProgram() skips both.
 */
#include "main/ui/TfrmMain.h"

#include "access/ui/RequireRight.h"
#include "base/Clock.h"
#include "base/FieldCatalogue.h"
#include "base/ProgramRestart.h"
#include "base/ui/AccessibleNames.h"
#include "base/ui/Messages.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "grid/GridLayout.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "history/ui/HistoryBreakWarning.h"
#include "main/MainWindowSettings.h"
#include "main/ServerBackupReminder.h"
#include "main/ServerJoin.h"
#include "main/StaffDeletion.h"
#include "main/ui/BackgroundPicture.h"
#include "main/ui/FileOnlyCommandState.h"
#include "main/ui/MainMenus.h"
#include "main/ui/MainStatusBar.h"
#include "main/ui/NavigationTreeView.h"
#include "main/ui/StartupReminders.h"
#include "maintenance/DeliveredKey.h"
#include "maintenance/ExitBackup.h"
#include "maintenance/FileOnlyWork.h"
#include "maintenance/ui/ArchiveKeyPage.h"
#include "privacy/RevealedValues.h"
#include "privacy/ui/MaskedColumns.h"
#include "privacy/ui/RevealCommands.h"
#include "settings/AppContext.h"
#include "settings/LiveDatabase.h"
#include "tools/TTransDate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace {
// Used in the question on closing. The window title spells the name out again together with the
// version, so a change of name has to be made in both places.
const QString kProductName = QStringLiteral("澄川人事档案管理系统");
}

// The usual start-up steps. The other constructor takes the login and the reminders as functions,
// so a caller can supply its own.
TfrmMain::TfrmMain(QWidget* parent)
    : TfrmMain(StartupSteps { runLogin, runStartupReminders }, parent)
{
}

TfrmMain::TfrmMain(StartupSteps steps, QWidget* parent)
    : QMainWindow(parent)
    , m_steps(std::move(steps))
{
    setObjectName(QStringLiteral("TfrmMain"));
    setWindowTitle(QStringLiteral("澄川人事档案管理系统  V4.1"));
    // buildPopups attaches menus to the grid and the tree, so buildWindow has to come first. The
    // accessible names are applied last, when the widgets exist.
    buildWindow();
    buildCommands();
    buildPopups();
    // Registers this window as the current main list; the destructor takes it back.
    MainList::setCurrent(this);
    resize(1024, 700);
    AccessibleNames::apply(this);
}

TfrmMain::~TfrmMain()
{
    // A window registered later must stay registered, so the entry is cleared only if it is still
    // this one.
    if (MainList::current() == this)
        MainList::setCurrent(nullptr);
}

void TfrmMain::buildWindow()
{
    m_model = new GridModel(liveDatabase(), this);
    m_model->setFooter({ { QStringLiteral("BID"), GridFooterCell::Kind::Text, QStringLiteral("合计：") },
        { QStringLiteral("Name"), GridFooterCell::Kind::Count, {} } });
    // Must exist before loadGridLayout, which hands it to the masked columns. The grid's reveal
    // handling gets the same object as a plain pointer, so both sides work with one set of
    // revealed values.
    m_revealed = std::make_shared<RevealedValues>();
    loadGridLayout();
    m_grid = new DataGrid(m_model, this);
    installGridReveal(this, m_grid,
        { QStringLiteral("baseinfo"), QStringLiteral("baseinfo"), QStringLiteral("BID"), QStringLiteral("Name") },
        m_revealed.get());
    m_grid->view()->setObjectName(QStringLiteral("DBGridEH"));
    m_grid->view()->setToolTip(QStringLiteral("双击修改，点击列头进行排序\r\r鼠标右键可以设置表格属性"));
    AccessibleNames::nameList(m_grid->view(), QStringLiteral("人员档案"));
    // Goes through the command table like the menu item, so a double click gets the same handling
    // as choosing the command.
    connect(m_grid, &DataGrid::rowActivated, this, [this] { runCommand(QStringLiteral("modify")); });

    m_tree = new NavigationTreeView(this);
    m_tree->setAccessibleName(QStringLiteral("导航栏"));
    connect(m_tree, &NavigationTreeView::filterChosen, this, &TfrmMain::showFiltered);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(m_grid);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);

    m_picture = new BackgroundPicture(this);
    auto* central = new QWidget(this);
    m_area = new QGridLayout(central);
    m_area->setContentsMargins(0, 0, 0, 0);
    // Picture and splitter share one grid cell. Hiding the splitter uncovers the picture, and
    // showInListArea puts further windows into this same cell.
    m_area->addWidget(m_picture, 0, 0);
    m_area->addWidget(m_splitter, 0, 0);
    setCentralWidget(central);

    m_status = new MainStatusBar(this);
    setStatusBar(m_status);
}

QAction* TfrmMain::makeAction(const QString& name, const QString& text)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    // Toolbar actions carry the prefix "tool_", five characters long, to keep their object names
    // distinct from the menu's. Without it "tool_background" gives the id "background", so both
    // run the same command.
    QString id = name.startsWith(QLatin1String("tool_")) ? name.mid(5) : name;
    connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
    return action;
}

void TfrmMain::buildCommands()
{
    // Wraps a member function without arguments as a callback that accepts, and ignores, the
    // MainList the command table passes.
    auto own = [this](void (TfrmMain::*member)()) { return [this, member](MainList&) { (this->*member)(); }; };
    // The callbacks are matched by position. They share one shape, so two of them swapped would
    // still compile and run the wrong action.
    m_commands = MainCommands::table(
        { own(&TfrmMain::lock), own(&TfrmMain::relogin), own(&TfrmMain::deleteStaff), own(&TfrmMain::toggleBackground),
            own(&TfrmMain::saveTreeWidth), own(&TfrmMain::saveGridLayout), [this](MainList&) { m_grid->openFind(); } });
    auto factory = [this](const QString& name, const QString& text) { return makeAction(name, text); };
    MainMenus::buildMenuBar(menuBar(), factory);
    auto* tools = addToolBar(QStringLiteral("工具栏"));
    tools->setObjectName(QStringLiteral("ToolBar1"));
    MainMenus::buildToolBar(tools, factory);
    // Looked up by name, so this has to follow buildToolBar. The result is null if there is no
    // such button, which toggleBackground allows for.
    m_backgroundTool = findChild<QAction*>(QStringLiteral("tool_background"));
}

void TfrmMain::buildPopups()
{
    auto factory = [this](const QString& name, const QString& text) { return makeAction(name, text); };
    auto* gridMenu = new QMenu(this);
    MainMenus::addPrintItems(gridMenu, factory);
    gridMenu->addSeparator();
    gridMenu->addAction(makeAction(QStringLiteral("diaodong"), QStringLiteral("员工调动")));
    gridMenu->addAction(makeAction(QStringLiteral("lizhi"), QStringLiteral("员工离职")));
    gridMenu->addSeparator();
    gridMenu->addAction(makeAction(QStringLiteral("grid_find"), QStringLiteral("查找(&F)...")));
    gridMenu->addAction(makeAction(QStringLiteral("grid_set"), QStringLiteral("设置表格列显示")));
    gridMenu->addAction(makeAction(QStringLiteral("grid_save"), QStringLiteral("保存表格的属性")));
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // For scroll areas such as these views Qt gives the position in viewport coordinates, so it is
    // mapped from the viewport and not from the view. The menu is built once and reused.
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this,
        [this, gridMenu](const QPoint& at) { gridMenu->popup(m_grid->view()->viewport()->mapToGlobal(at)); });

    auto* treeMenu = new QMenu(this);
    treeMenu->addAction(makeAction(QStringLiteral("save_tree_width"), QStringLiteral("保存左侧导航栏的宽度")));
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this,
        [this, treeMenu](const QPoint& at) { treeMenu->popup(m_tree->viewport()->mapToGlobal(at)); });
}

void TfrmMain::runCommand(const QString& id)
{
    // The first command with this id runs. An id that is not in the table does nothing.
    for (const MainCommand& command : m_commands) {
        if (command.id == id) {
            MainCommands::run(command, *this);
            return;
        }
    }
}

bool TfrmMain::startupDone() const
{
    return m_startupDone;
}

// Qt sends show events again after de-minimising and after the lock screen; the start-up
// work belongs to the first one only, and runs once the window is on screen.
void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_firstShowQueued || app().session().Unlocked)
        return;
    // Set before the timer fires, so another show event in between cannot queue the start-up
    // twice. The zero delay lets this event finish before the login window opens.
    m_firstShowQueued = true;
    QTimer::singleShot(0, this, &TfrmMain::runFirstShow);
}

void TfrmMain::runFirstShow()
{
    Session& session = app().session();
    // Cleared so that the login step has to set it again. Both the outcome and this flag are
    // needed: a step that returns LoggedIn without setting the flag ends the program, as does an
    // empty step.
    session.LoginOK = false;
    LoginOutcome outcome = m_steps.login ? m_steps.login(this) : LoginOutcome::Cancelled;
    if (outcome != LoginOutcome::LoggedIn || !session.LoginOK) {
        endProgram();
        return;
    }
    m_status->showOperator(session.CurrentOperator);
    m_status->showToday(Clock::today());
    const ServerAddress& server = app().settings().server;
    QString detail = server.isSet()
        ? QStringLiteral("数据库服务器 %1，端口 %2，数据库 %3").arg(server.host).arg(server.port).arg(server.database)
        : QDir::toNativeSeparators(app().folder().databaseFile());
    const QString backups = ServerBackupReminder::statusLine(app().db().services().serverBackups());
    if (!backups.isEmpty())
        detail += QLatin1Char('\n') + backups;
    m_status->showArchive(ServerJoin::describe(server, app().folder().databaseFile()), detail);
    FileOnlyCommandState::apply(this);
    setLunarLine(lunarStatusLine(Clock::today()));
    // The load in the constructor came before the login and kept quiet about errors. This one
    // reads the layout again, can report a failure, and passes the columns on to the grid.
    loadGridLayout();
    m_grid->applyColumns();
    rebuildTree();
    // Building the tree selects a node without announcing a filter, so the list has to be filled
    // explicitly.
    showAll();
    try {
        MainWindowSettings settings = MainWindowSettings::load(app().db());
        m_status->setPanel(1, settings.title);
        // The grid keeps at least 100 pixels: a window 1024 wide with a tree of 200 leaves it 824,
        // while a tree of 1000 would leave 24 and is given 100 instead.
        m_splitter->setSizes({ settings.leftWidth, std::max(width() - settings.leftWidth, 100) });
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
    // Set before the messages below, so startupDone() is already true while one of them waits for
    // an answer.
    m_startupDone = true;
    // The history is checked at every start, after the login, so that an administrator can
    // answer for a break.
    warnOfBrokenHistory(this);
    const QStringList onDeliveredKey = DeliveredKeyCopies::takeLeftOver();
    if (!onDeliveredKey.isEmpty())
        Messages::warning(this, DeliveredKeyCopies::leftOverText(onDeliveredKey), QStringLiteral("档案密钥"));
    ArchiveKeyPage::remindIfDue(this);
    // Comes before the reminders because they load their settings afresh; reminders switched on
    // here already count in this same start.
    askForStatutoryReminders(this);
    if (m_steps.reminders)
        m_steps.reminders(*this);
}

// Tries the saved layout first. After a database error the columns already in the model stay; if
// there are none, the defaults of the field catalogue are used, so the grid does not end up
// without columns.
void TfrmMain::loadGridLayout()
{
    try {
        m_model->setColumns(maskedColumns(
            GridLayout::gridColumns(GridLayout::load(app().db())), QStringLiteral("baseinfo"), m_revealed));
        return;
    } catch (const DbError& error) {
        // During construction the grid does not exist yet and the error stays silent; runFirstShow
        // loads the layout again and reports it then.
        if (m_grid)
            Messages::error(this, error.message());
    }
    if (m_model->columnCount() > 0)
        return;
    std::vector<GridLayout::Column> design;
    // The position is the number of columns collected so far, so the first field gets 0 and the
    // second 1, in catalogue order.
    for (const FieldDef* field : FieldCatalogue::gridFields())
        design.push_back({ QLatin1String(field->column), QString::fromUtf8(field->caption), field->gridWidth,
            int(design.size()), field->shownByDefault });
    m_model->setColumns(maskedColumns(GridLayout::gridColumns(design), QStringLiteral("baseinfo"), m_revealed));
}

void TfrmMain::endProgram()
{
    // Has to be set before close(), because closeEvent reads it to skip the question and the exit
    // backup.
    m_ending = true;
    close();
    QCoreApplication::exit(0);
}

void TfrmMain::bringToFront()
{
    // Locked or not yet logged in: only the dialog asking for the password comes forward;
    // showing this window would show the staff list to whoever sits at the screen.
    if (!AppContext::exists() || !app().session().LoginOK) {
        // With no modal dialog open, nothing happens at all.
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            if (dialog->isMinimized())
                dialog->showNormal();
            dialog->raise();
            dialog->activateWindow();
        }
        return;
    }
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (m_ending) {
        event->accept();
        return;
    }
    // Ignoring the event keeps the window open and the program running.
    if (!Messages::question(this, QStringLiteral("确定要退出 ") + kProductName + QStringLiteral(" 吗？"))) {
        event->ignore();
        return;
    }
    // Runs after the confirmation and before the event is accepted, so an error message still has
    // its window. A failed backup does not stop the program from closing.
    runExitBackup();
    event->accept();
    qApp->quit();
}

void TfrmMain::runExitBackup()
{
    // On a server archive there is no file here to copy (and the local one is not in use).
    if (!AppContext::exists() || FileOnlyWork::unavailable(app().db(), QStringLiteral("备份数据")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ExitBackupResult result = ExitBackup::run(app().db(), app().folder());
    QApplication::restoreOverrideCursor();
    // An error is reported only when a backup was wanted. The cursor is restored first, so the
    // message does not appear under the wait cursor.
    if (result.wanted && !result.error.isEmpty())
        Messages::error(this, QStringLiteral("退出时自动备份数据失败，原有的备份文件保持不变。\n%1").arg(result.error));
}

NavigationTreeView* TfrmMain::tree() const
{
    return m_tree;
}

DataGrid* TfrmMain::grid() const
{
    return m_grid;
}

MainStatusBar* TfrmMain::panels() const
{
    return m_status;
}

QWidget* TfrmMain::window()
{
    return this;
}

QString TfrmMain::currentBID() const
{
    return m_model->value(m_grid->currentRow(), QStringLiteral("BID")).toString();
}

int TfrmMain::currentRow() const
{
    // Gives -1 for an empty list, whatever row the grid reports.
    return m_model->rowCount() > 0 ? m_grid->currentRow() : -1;
}

GridModel& TfrmMain::model()
{
    return *m_model;
}

QStringList TfrmMain::selectedBIDs() const
{
    QStringList numbers;
    for (int row : m_grid->selectedRows())
        numbers << m_model->value(row, QStringLiteral("BID")).toString();
    return numbers;
}

QList<qint64> TfrmMain::shownRowIds()
{
    // Reads the rows not loaded yet, so that the ids cover the whole list and not just the part
    // scrolled to so far. A database error passes to the caller.
    m_model->fetchAll();
    QList<qint64> ids;
    ids.reserve(m_model->rowCount());
    for (int row = 0; row < m_model->rowCount(); ++row)
        ids << m_model->rowKey(row);
    return ids;
}

QList<qint64> TfrmMain::selectedRowIds() const
{
    QList<qint64> ids;
    for (int row : m_grid->selectedRows())
        ids << m_model->rowKey(row);
    return ids;
}

int TfrmMain::rowCount()
{
    try {
        // Asks for the size of the whole list, which can be larger than the number of rows loaded.
        // If that fails, the loaded rows are the best number available, and the head count still
        // gets a value.
        return m_model->totalRowCount();
    } catch (const DbError&) {
        return m_model->rowCount();
    }
}

// Lets errors through to the caller; showFiltered is the variant that reports them itself.
void TfrmMain::showStaff(const StaffFilter& filter)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_model->setSource(filter.currentStaff());
    } catch (...) {
        // Override cursors are stacked, so each one set needs its own restore, also on the way out
        // through an exception. The head count is updated too, since the model may have changed
        // before the failure.
        QApplication::restoreOverrideCursor();
        updateHeadCount();
        throw;
    }
    QApplication::restoreOverrideCursor();
    updateHeadCount();
}

void TfrmMain::showFiltered(const StaffFilter& filter)
{
    // Connected to the tree's signal, so the error has to be handled here: Qt does not support
    // exceptions leaving a slot.
    try {
        showStaff(filter);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void TfrmMain::applyFieldClasses()
{
    // The columns with their masks as the classes say now; setting them reads the list again.
    const GridSource source = m_model->source();
    loadGridLayout();
    m_grid->applyColumns();
    try {
        m_model->setSource(source);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
    updateHeadCount();
}

void TfrmMain::refresh()
{
    // The row is remembered by its key because row numbers shift. If an earlier row disappears,
    // the person at row 5 is found again at row 4; if the person is gone, no row is selected here.
    qint64 key = m_model->rowKey(m_grid->currentRow());
    try {
        m_model->refresh();
    } catch (const DbError& error) {
        updateHeadCount();
        Messages::error(this, error.message());
        return;
    }
    updateHeadCount();
    int row = key >= 0 ? m_model->rowOfKey(key) : -1;
    if (row >= 0)
        m_grid->view()->setCurrentIndex(m_model->index(row, 0));
}

void TfrmMain::showAll()
{
    showFiltered(StaffFilter::all());
}

void TfrmMain::rebuildTree()
{
    // Called at start-up; a failure to read the title or the departments is reported and the start
    // goes on.
    try {
        m_tree->build(liveDatabase(), MainWindowSettings::load(app().db()).title);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void TfrmMain::updateHeadCount()
{
    m_status->showHeadCount(rowCount());
}

void TfrmMain::setListVisible(bool visible)
{
    m_splitter->setVisible(visible);
}

bool TfrmMain::isListVisible() const
{
    // isVisible() would also be false while the main window itself is hidden. isHidden() tells
    // whether the splitter was hidden on its own account, which is what the callers need to know.
    return !m_splitter->isHidden();
}

void TfrmMain::showInListArea(QWidget* child)
{
    // Adding the child to the layout makes it part of the central widget, whatever parent it was
    // created with. It is raised because it shares the cell with the picture and the splitter.
    m_area->addWidget(child, 0, 0);
    AccessibleNames::apply(child);
    child->show();
    child->raise();
}

void TfrmMain::setLunarLine(const QString& text)
{
    m_status->setPanel(6, text);
}

void TfrmMain::lock()
{
    // Any outcome other than LoggedIn ends the program, without the closing question and the exit
    // backup.
    if (runLockScreen(this) != LoginOutcome::LoggedIn)
        endProgram();
}

void TfrmMain::relogin()
{
    // Where each operator works on the server as his own role, another operator needs a
    // connection of his own: the program starts again at the login window.
    if (app().settings().server.operatorSignIn) {
        if (Messages::question(this,
                QStringLiteral("在服务器档案上换一位操作员，程序要重新启动，由新的操作员登录。"
                               "现在重新启动吗？")))
            restartProgram();
        return;
    }
    // Three outcomes are told apart: Ended closes the program, LoggedIn shows the new operator,
    // and Cancelled leaves everything as it was.
    LoginOutcome outcome = runRelogin(this);
    if (outcome == LoginOutcome::Ended)
        endProgram();
    else if (outcome == LoginOutcome::LoggedIn)
        m_status->showOperator(app().session().CurrentOperator);
}

void TfrmMain::deleteStaff()
{
    // The empty list is ruled out first, because the single case below reads the number and name
    // from the current row.
    if (m_model->rowCount() == 0) {
        Messages::information(this, QStringLiteral("没有要删除的员工档案数据！"));
        return;
    }
    if (!requireRight(this, QStringLiteral("isdelete")))
        return;
    QStringList numbers = selectedBIDs();
    // Two or more selected rows are deleted together. With one or none selected, the list is
    // replaced by the current row, and the question names that person.
    bool several = numbers.size() > 1;
    if (several) {
        if (!Messages::question(this,
                QStringLiteral("确实要删除这些选择的员工数据吗？  (共选择：%1人)\n\n"
                               "系统会同时删除所有与该员工相关联的数据！")
                    .arg(numbers.size())))
            return;
    } else {
        int row = m_grid->currentRow();
        numbers = { m_model->value(row, QStringLiteral("BID")).toString() };
        if (!Messages::question(this,
                QStringLiteral("删除员工档案数据，会同时删除所有与该员工相关联的数据！\n\n"
                               "确实要删除编号为〖%1〗，姓名为《%2》的档案数据记录？")
                    .arg(numbers.first(), m_model->value(row, QStringLiteral("Name")).toString())))
            return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // An empty result means success; otherwise it holds the number that was not found. Each
        // way out restores the cursor before showing its message.
        if (std::optional<QString> missing = StaffDeletion::remove(app().db(), numbers)) {
            QApplication::restoreOverrideCursor();
            if (several)
                Messages::warning(this,
                    QStringLiteral("所选择编号为：%1 的员工不存在，可能已被其它客户端删除！").arg(*missing),
                    QStringLiteral("批量删除错误"));
            else
                Messages::warning(this, QStringLiteral("准备删除的这个员工记录不存在，可能已经被其它客户端删除！"));
            return;
        }
    } catch (const DbError& error) {
        QApplication::restoreOverrideCursor();
        Messages::error(this, error.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    // The list is read again before the success message, so the deleted people are gone from it
    // when the message appears.
    refresh();
    Messages::information(
        this, several ? QStringLiteral("数据批量删除成功！") : QStringLiteral("员工档案数据删除成功！"));
}

void TfrmMain::toggleBackground()
{
    // The present state decides the direction: a visible list means that the picture is wanted, so
    // the list is hidden and the button's hint switches to the way back.
    bool showPicture = isListVisible();
    setListVisible(!showPicture);
    if (m_backgroundTool)
        m_backgroundTool->setToolTip(showPicture ? MainMenus::kBackgroundHideHint : MainMenus::kBackgroundHint);
    if (!showPicture)
        return;
    // The path is read from the settings on each switch to the picture, so a newly chosen picture
    // appears without a restart. The list is already hidden by then and stays so if loading fails.
    try {
        QString file = app().folder().backgroundPicture(MainWindowSettings::load(app().db()).picPath);
        QString problem = m_picture->load(file);
        if (!problem.isEmpty())
            Messages::error(this, problem);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void TfrmMain::saveTreeWidth()
{
    try {
        // The stored width is what runFirstShow gives the splitter at the next start.
        MainWindowSettings::saveLeftWidth(app().db(), m_tree->width());
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    Messages::information(this, QStringLiteral("左侧导航树宽度保存成功！"), QStringLiteral("提醒"));
}

void TfrmMain::saveGridLayout()
{
    std::vector<GridLayout::Column> columns;
    // Takes width, position and visibility as the grid has them now. The caption is left empty;
    // the field name identifies the column.
    for (const DataGrid::ColumnState& state : m_grid->columnStates())
        columns.push_back({ state.field, {}, state.width, state.position, state.visible });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        GridLayout::save(app().db(), columns);
    } catch (const DbError& error) {
        QApplication::restoreOverrideCursor();
        Messages::error(this, error.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    Messages::information(this, QStringLiteral("档案管理表格属性保存成功！"));
}
