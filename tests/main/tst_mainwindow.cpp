/*
 * Drives the main window from its first show through tree, grid, commands and status bar, with
 * login and reminders replaced by counting steps. Most tests fill a small organisation, start the
 * window, act through runCommand or the tree, and compare the listed staff numbers with what is
 * expected. Dialogs go to a DialogRunner handler and message boxes to ScriptedMessages, so nothing
 * waits for a user. Handlers and scripted answers have to be in place before the command runs,
 * because it asks for them while it is running.
 */
#include "access/ui/AccessCommands.h"
#include "base/ui/DialogRunner.h"
#include "db/Database.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "main/CaptionSettings.h"
#include "main/ui/MainCommands.h"
#include "main/ui/MainStatusBar.h"
#include "main/ui/NavigationTreeView.h"
#include "main/ui/TfrmMain.h"
#include "main/ui/Tfrmzdsz.h"
#include "main/ui/Tfrmzdsz_edit.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/ServerBackupRecords.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // The startup steps keep a reference to this, so it has to be declared before the window and
    // outlive it.
    struct Counts {
        int logins = 0;
        int reminders = 0;
    };

    // Builds the two startup steps. The login step opens no dialog: it counts, sets the session's
    // LoginOK to agree with the outcome, and returns that outcome. The outcome is captured by
    // value and the counters by reference.
    static TfrmMain::StartupSteps countingSteps(Counts& counts, LoginOutcome outcome = LoginOutcome::LoggedIn)
    {
        return { [&counts, outcome](QWidget*) {
                    ++counts.logins;
                    app().session().LoginOK = outcome == LoginOutcome::LoggedIn;
                    return outcome;
                },
            [&counts](MainList&) { ++counts.reminders; } };
    }

    // Fills the fields the tree and the grid are tested on. With sflz 0 the employee is listed; a
    // row with sflz 1 is expected in none of the lists.
    static void addStaff(Database& db, const QString& bid, const QString& name, const QString& department,
        const QString& nation = QStringLiteral("汉族"), int sflz = 0)
    {
        StaffRow(bid, name)
            .set("Sex", QStringLiteral("男"))
            .set("Nation", nation)
            .set("Department", department)
            .set("BirthDate", QStringLiteral("1985-06-01"))
            .set("gl", 10)
            .set("sflz", sflz)
            .addTo(db);
    }

    // pid is the parent's id, 0 for a top department. path holds the parent's name and its own,
    // not the whole way from the root: 甲班 is stored as "一组/甲班". children becomes the haschild mark
    // of 1 or 0.
    static void addDepartment(Database& db, int id, int pid, const QString& name, const QString& path, bool children)
    {
        db.execute(QStringLiteral("insert into department_set (id, pid, department, department_bak, haschild) "
                                  "values (?, ?, ?, ?, ?)"),
            { id, pid, name, path, children ? 1 : 0 });
    }

    // Six employees, five of them listed. 005 is in 海外销售部, whose name merely contains 销售部, and 006
    // is in 销售部 but has sflz 1. Rows 0 to 4 of the grid hold 001 to 005, which the deletion tests
    // rely on when they pick rows by index.
    static void fillOrganisation(Database& db)
    {
        addDepartment(db, 1, 0, "销售部", "部门列表/销售部", true);
        addDepartment(db, 2, 1, "一组", "销售部/一组", true);
        addDepartment(db, 3, 2, "甲班", "一组/甲班", false);
        addDepartment(db, 4, 0, "财务部", "部门列表/财务部", false);
        addStaff(db, "001", "张三", "销售部");
        addStaff(db, "002", "李四", "销售部/一组");
        addStaff(db, "003", "王五", "销售部/一组/甲班");
        addStaff(db, "004", "赵六", "财务部", "回族");
        addStaff(db, "005", "钱七", "海外销售部");
        addStaff(db, "006", "孙八", "销售部", "汉族", 1);
    }

    static void start(TfrmMain& window)
    {
        window.show();
        QTRY_VERIFY(window.startupDone());
    }

    // Fetches every page first, since the model's row count covers only what is loaded. The
    // numbers come in the order of the grid, so comparisons check the order as well.
    static QStringList listedBIDs(TfrmMain& window)
    {
        GridModel* model = window.grid()->model();
        model->fetchAll();
        QStringList numbers;
        for (int row = 0; row < model->rowCount(); ++row)
            numbers << model->value(row, QStringLiteral("BID")).toString();
        return numbers;
    }

    // Making the node current is what filters the list, as a click on it would. The node must
    // already be in the tree, so the departments above a deeper one have to be expanded
    // beforehand.
    static void choose(TfrmMain& window, const QStringList& path)
    {
        QTreeWidgetItem* item = window.tree()->findPath(path);
        QVERIFY2(item, qPrintable(path.join('/')));
        window.tree()->setCurrentItem(item);
    }

private slots:
    // Shows the window four times in different ways and checks that login, reminders and the
    // reading of the list happened only the first time.
    void first_show_work_runs_once()
    {
        TestProgramFolder folder;
        addStaff(folder.db(), "001", "张三", "销售部");
        // Recorded before the window starts, because the archive panel's tooltip is expected to
        // name this backup.
        if (TestServer::enabled())
            recordServerBackup(folder.db(), 5, true);
        Counts counts;
        TfrmMain window(countingSteps(counts));
        start(window);
        QCOMPARE(window.panels()->panelText(2), QStringLiteral("人数1人"));
        QCOMPARE(window.panels()->panelText(0), QStringLiteral("当前操作员：管理员"));
        QCOMPARE(window.panels()->panelText(1), QStringLiteral("澄川市示范单位"));
        // Which archive is open, always: the server's, or the local file.
        auto* archive = window.panels()->findChild<QLabel*>(QStringLiteral("ArchivePanel"));
        QVERIFY(archive);
        if (TestServer::enabled()) {
            QCOMPARE(archive->text(),
                QStringLiteral("服务器档案：%1/%2").arg(folder.db().server().host, folder.db().server().database));
            // With the date of the last good backup the server made of itself.
            QVERIFY2(archive->toolTip().contains(QStringLiteral("\n最近一次成功的服务器备份：")),
                qPrintable(archive->toolTip()));
        } else {
            QCOMPARE(archive->text(), QStringLiteral("本机档案：persondata.mdb"));
            QCOMPARE(archive->toolTip(), QDir::toNativeSeparators(folder.db().path()));
        }

        // Added behind the window's back. If a later show read the list again, the panel would say
        // two people; the last check expects it still to say one.
        addStaff(folder.db(), "002", "李四", "销售部");
        // Each show is delivered, and whatever it queued has run, before the counts are read.
        auto settle = [] {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        };
        window.showMinimized();
        settle();
        window.showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        // Hiding and showing is a different route from minimising and restoring, and it must not
        // start a second login either.
        window.hide();
        app().session().Unlocked = true;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        QCOMPARE(counts.logins, 1);
        QCOMPARE(counts.reminders, 1);
        QCOMPARE(window.panels()->panelText(2), QStringLiteral("人数1人"));
    }

    // The archive has one employee, so an empty tree and grid show that nothing was read after the
    // cancelled login. The window is shown directly here, because the test waits for it to
    // disappear and not for startup to finish.
    void cancelled_login_lists_nothing_and_skips_the_rest()
    {
        TestProgramFolder folder;
        addStaff(folder.db(), "001", "张三", "销售部");
        Counts counts;
        ScriptedMessages messages;
        TfrmMain window(countingSteps(counts, LoginOutcome::Cancelled));
        window.show();
        QTRY_COMPARE(counts.logins, 1);
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(counts.reminders, 0);
        QCOMPARE(window.tree()->topLevelItemCount(), 0);
        QCOMPARE(window.grid()->model()->rowCount(), 0);
        QVERIFY(messages.shown().isEmpty()); // no exit question
    }

    // Each path starts at the organisation's name, then a category, then a value. The root and a
    // bare category do not narrow the list.
    void tree_nodes_filter_the_staff_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("root") << QStringList { "澄川市示范单位" } << QStringList { "001", "002", "003", "004", "005" };
        QTest::newRow("category") << QStringList { "澄川市示范单位", "民族" }
                                  << QStringList { "001", "002", "003", "004", "005" };
        // 001, 002 and 003 are in 销售部 or below it, and 005 matches because its department's name
        // contains the text. 004 is in another department and 006 has sflz 1.
        QTest::newRow("top department with its subtree and look-alikes")
            << QStringList { "澄川市示范单位", "部门", "销售部" } << QStringList { "001", "002", "003", "005" };
        QTest::newRow("sub-department by its path")
            << QStringList { "澄川市示范单位", "部门", "销售部", "一组" } << QStringList { "002", "003" };
        QTest::newRow("depth four") << QStringList { "澄川市示范单位", "部门", "销售部", "一组", "甲班" }
                                    << QStringList { "003" };
        QTest::newRow("list value") << QStringList { "澄川市示范单位", "民族", "回族" } << QStringList { "004" };
        // The sex nodes are there whatever the data holds: all staff here are 男, so 女 exists and
        // lists nobody.
        QTest::newRow("fixed sex node") << QStringList { "澄川市示范单位", "性别", "女" } << QStringList {};
    }

    void tree_nodes_filter_the_staff()
    {
        QFETCH(QStringList, path);
        QFETCH(QStringList, expected);
        TestProgramFolder folder;
        fillOrganisation(folder.db());
        Counts counts;
        TfrmMain window(countingSteps(counts));
        start(window);
        // Departments load their children when expanded, so each level is opened before the next
        // is looked up. For the path of five, depth 3 opens 销售部 and depth 4 opens 一组, after which
        // 甲班 can be found; paths of three or fewer need nothing.
        for (int depth = 3; depth < path.size(); ++depth)
            window.tree()->findPath(path.mid(0, depth))->setExpanded(true);
        choose(window, path);
        QCOMPARE(listedBIDs(window), expected);
        // The panel must follow the filter and not the whole staff: the path to 一组 gives 人数2人.
        QCOMPARE(window.panels()->panelText(2), QStringLiteral("人数%1人").arg(expected.size()));
    }

    // Children are read on expansion, so a second expansion could append them again; the count
    // must stay at one.
    void expanding_a_department_twice_does_not_duplicate_children()
    {
        TestProgramFolder folder;
        fillOrganisation(folder.db());
        Counts counts;
        TfrmMain window(countingSteps(counts));
        start(window);
        QTreeWidgetItem* sales = window.tree()->findPath({ "澄川市示范单位", "部门", "销售部" });
        sales->setExpanded(true);
        sales->setExpanded(false);
        sales->setExpanded(true);
        QCOMPARE(sales->childCount(), 1);
        // Node texts carry a trailing space. 一组 has haschild 1 and so shows an expander although
        // nobody has opened it yet.
        QCOMPARE(sales->child(0)->text(0), QStringLiteral("一组 "));
        QCOMPARE(sales->child(0)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    }

    void renamed_caption_shows_in_tree_and_grid_header()
    {
        TestProgramFolder folder;
        fillOrganisation(folder.db());
        // Stored before the window is created, so tree and grid header pick the new caption up
        // during startup.
        CaptionSettings::rename(folder.db(), QStringLiteral("Department"), QStringLiteral("科室"));
        Counts counts;
        TfrmMain window(countingSteps(counts));
        start(window);
        QVERIFY(window.tree()->findPath({ "澄川市示范单位", "科室", "销售部" }));
        QCOMPARE(window.tree()->findPath({ "澄川市示范单位", "科室" })->text(0), QStringLiteral("科室 "));
        GridModel* model = window.grid()->model();
        QCOMPARE(model->headerData(model->columnOf(QStringLiteral("Department")), Qt::Horizontal).toString(),
            QStringLiteral("科室"));

        // Renaming through the custom-names window rebuilds the tree when it closes.
        ScriptedMessages messages;
        // One handler serves two nested dialogs. The command opens the list of names;
        // editCurrent() then opens the edit dialog, which enters this handler again and falls past
        // the first branch.
        DialogRunner::setHandler([](QDialog& dialog) {
            if (auto* names = qobject_cast<Tfrmzdsz*>(&dialog)) {
                auto* grid = names->findChild<QTableWidget*>(QStringLiteral("DBGridEh1"));
                // Picks the row by the caption in its second column, because editCurrent() works
                // on the selected row.
                for (int row = 0; row < grid->rowCount(); ++row) {
                    if (grid->item(row, 1)->text() == QStringLiteral("民族"))
                        grid->selectRow(row);
                }
                names->editCurrent();
                // Converted to int so that both returns of the lambda have the same type.
                return int(QDialog::Rejected);
            }
            dialog.findChild<QLineEdit*>(QStringLiteral("NewNameEdt"))->setText(QStringLiteral("民族成分"));
            // The cast is unchecked: any dialog that is not the names window is taken for the edit
            // dialog.
            static_cast<Tfrmzdsz_edit&>(dialog).confirm();
            return dialog.result();
        });
        window.runCommand(QStringLiteral("zidingyiset"));
        DialogRunner::setHandler(nullptr);
        QVERIFY(window.tree()->findPath({ "澄川市示范单位", "民族成分", "回族" }));
    }

    // The right is the name of a column in the operator table and usually equals the command;
    // print_all is the exception and depends on printinfo.
    void commands_refuse_without_their_right_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("right");
        QTest::newRow("lock") << "likai"
                              << "likai";
        QTest::newRow("edit") << "modify"
                              << "modify";
        QTest::newRow("delete") << "isdelete"
                                << "isdelete";
        QTest::newRow("print all") << "print_all"
                                   << "printinfo";
        QTest::newRow("column settings") << "grid_set"
                                         << "grid_set";
        QTest::newRow("save layout") << "grid_save"
                                     << "grid_save";
        QTest::newRow("custom names") << "zidingyiset"
                                      << "zidingyiset";
        QTest::newRow("contracts") << "hetong"
                                   << "hetong";
        QTest::newRow("statistics") << "zonggonglintong"
                                    << "zonggonglintong";
        QTest::newRow("operators") << "addordeloper"
                                   << "addordeloper";
    }

    // A refused command must say so once, open no dialog and leave the list alone.
    void commands_refuse_without_their_right()
    {
        QFETCH(QString, command);
        QFETCH(QString, right);
        TestProgramFolder folder;
        fillOrganisation(folder.db());
        Counts counts;
        TfrmMain window(countingSteps(counts));
        start(window);
        // Taken away after startup, so the refusal shows that the command looks the right up when
        // it runs and does not rely on what was true at login. The column name is put into the
        // text because SQL parameters can stand only for values.
        folder.db().execute(
            QStringLiteral("update operator set %1=0 where username=?").arg(right), { QStringLiteral("管理员") });
        ScriptedMessages messages;
        int dialogs = 0;
        // Counts the dialog and turns it down, so a command that got past its check would be
        // noticed and would not block the test.
        DialogRunner::setHandler([&dialogs](QDialog&) { return ++dialogs, int(QDialog::Rejected); });
        window.runCommand(command);
        DialogRunner::setHandler(nullptr);
        QCOMPARE(dialogs, 0);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), QStringLiteral("对不起，您没有这个权限！"));
        QCOMPARE(messages.shown().first().caption, QStringLiteral("提示"));
        QCOMPARE(listedBIDs(window).size(), 5);
    }

    // The archive is empty, so no row is current; each command must answer with its own text and
    // not act on a missing row.
    void commands_on_the_current_employee_say_when_there_is_none()
    {
        TestProgramFolder folder;
        Counts counts;
        TfrmMain window(countingSteps(counts));
        start(window);
        ScriptedMessages messages;
        window.runCommand("modify");
        QCOMPARE(messages.lastText(), QStringLiteral("没有要修改的档案数据！"));
        window.runCommand("isdelete");
        QCOMPARE(messages.lastText(), QStringLiteral("没有要删除的员工档案数据！"));
    }

    void deleting_three_selected_rows_asks_once_and_lists_the_rest()
    {
        TestProgramFolder folder;
        fillOrganisation(folder.db());
        // Linked rows for an employee about to be deleted. The one in ldht has to go with the
        // employee, while the one in lzda is expected to stay.
        folder.db().execute(QStringLiteral("insert into ldht (BID) values ('002')"));
        folder.db().execute(QStringLiteral("insert into lzda (BID) values ('002')"));
        Counts counts;
        TfrmMain window(countingSteps(counts));
        start(window);
        QTableView* view = window.grid()->view();
        auto* selection = view->selectionModel();
        // Rows 1, 2 and 4 are 002, 003 and 005. Select adds to what is chosen already, and Rows
        // widens the single index to its whole row.
        for (int row : { 1, 2, 4 })
            selection->select(
                window.grid()->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ScriptedMessages messages;
        messages.answerNext(true);
        window.runCommand(QStringLiteral("isdelete"));
        // One question for all three and one closing message; asking per employee would give more.
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown().first().kind, MessageKind::Question);
        QCOMPARE(messages.shown().first().text,
            QStringLiteral(
                "确实要删除这些选择的员工数据吗？  (共选择：3人)\n\n系统会同时删除所有与该员工相关联的数据！"));
        QCOMPARE(messages.lastText(), QStringLiteral("数据批量删除成功！"));
        // Read from the model after the command, so the list must have been refreshed by the
        // deletion itself.
        QCOMPARE(listedBIDs(window), (QStringList { "001", "004" }));
        QCOMPARE(window.panels()->panelText(2), QStringLiteral("人数2人"));
        Database& db = folder.db();
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from ldht")).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from lzda")).toInt(), 1);
    }

    void deleting_one_row_names_it_and_no_keeps_it()
    {
        TestProgramFolder folder;
        fillOrganisation(folder.db());
        Counts counts;
        TfrmMain window(countingSteps(counts));
        start(window);
        // Row 3 is 004 赵六, the number and name the question has to quote.
        window.grid()->view()->setCurrentIndex(window.grid()->model()->index(3, 0));
        ScriptedMessages messages;
        // Answers are used in order: the no belongs to the first deletion, the yes to the second
        // one below.
        messages.answerNext(false);
        messages.answerNext(true);
        window.runCommand(QStringLiteral("isdelete"));
        QCOMPARE(messages.lastText(),
            QStringLiteral("删除员工档案数据，会同时删除所有与该员工相关联的数据！\n\n"
                           "确实要删除编号为〖004〗，姓名为《赵六》的档案数据记录？"));
        QCOMPARE(listedBIDs(window).size(), 5);

        // Removed directly in the database, so the grid still shows the row. The second deletion
        // is confirmed and only then finds nothing to delete.
        folder.db().execute(QStringLiteral("delete from baseinfo where BID='004'")); // by another client
        window.runCommand(QStringLiteral("isdelete"));
        QCOMPARE(messages.lastText(), QStringLiteral("准备删除的这个员工记录不存在，可能已经被其它客户端删除！"));
    }

    void double_click_on_a_row_edits_and_background_toggles_the_list()
    {
        TestProgramFolder folder;
        fillOrganisation(folder.db());
        Counts counts;
        TfrmMain window(countingSteps(counts));
        start(window);
        ScriptedMessages messages;
        QStringList opened;
        DialogRunner::setHandler([&opened](QDialog& dialog) {
            opened << dialog.objectName();
            return int(QDialog::Rejected);
        });
        // The grid's signal is emitted directly, so this checks what the window does with it and
        // not the mouse handling.
        emit window.grid()->rowActivated(0);
        DialogRunner::setHandler(nullptr);
        QCOMPARE(opened, QStringList { QStringLiteral("TfrmBaseedit") });
        // Row 0 is 001; the edit window learns which employee it is for through the session's
        // CurrentBID.
        QCOMPARE(app().session().CurrentBID, QStringLiteral("001"));

        window.runCommand(QStringLiteral("background"));
        QVERIFY(!window.isListVisible());
        auto* tool = window.findChild<QAction*>(QStringLiteral("tool_background"));
        // The tooltip names what the next press will do, so it changes with each toggle.
        QCOMPARE(tool->toolTip(), QStringLiteral("关闭图片背景，显示表格"));
        window.runCommand(QStringLiteral("background"));
        QVERIFY(window.isListVisible());
        QCOMPARE(tool->toolTip(), QStringLiteral("显示精美图片背景"));
        QVERIFY(messages.shown().isEmpty()); // the delivered picture loads without complaint
    }

    void screenshot_of_the_main_window()
    {
        // Saved in the screenshot folder when one is wanted, else in a folder of the test's own.
        QTemporaryDir own;
        QString folderOut = screenshotFolder(own.path());
        TestProgramFolder folder;
        fillOrganisation(folder.db());
        // Thirty more employees, 010 to 039, to fill the picture; odd numbers go to 财务部 and even
        // ones to 销售部/一组.
        for (int i = 10; i < 40; ++i)
            addStaff(folder.db(), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i),
                i % 2 ? QStringLiteral("财务部") : QStringLiteral("销售部/一组"));
        Counts counts;
        TfrmMain window(countingSteps(counts));
        window.resize(1280, 760);
        start(window);
        window.tree()->findPath({ "澄川市示范单位", "部门", "销售部" })->setExpanded(true);
        window.grid()->model()->toggleSortLevel(1);
        window.grid()->view()->selectRow(2);
        // Gives the expanded tree, the sort and the selection time to be painted before the window
        // is grabbed.
        QTest::qWait(100);
        QImage grid = window.grab().toImage();
        QVERIFY(grid.save(QDir(folderOut).filePath("main-grid.png")));
        window.runCommand(QStringLiteral("background"));
        QTest::qWait(100);
        QImage background = window.grab().toImage();
        QVERIFY(background.save(QDir(folderOut).filePath("main-background.png")));
        QVERIFY(grid != background); // the command shows the background in the grid's place
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
