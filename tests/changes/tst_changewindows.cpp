/*
 * Drives the change commands through the main window as a clerk would, and checks messages, grids,
 * status bar and database together. Staff rows go in before TfrmMain is made, then start waits
 * until it has finished loading. Dialogs are answered through DialogScript: a callback is
 * registered under the class name before the command runs, and it works on the dialog while
 * runCommand or a button press is still in progress. ScriptedMessages records the messages and
 * gives the queued answers to questions.
 */
#include "access/ui/AccessCommands.h"
#include "changes/Resignation.h"
#include "changes/ui/Tfrmfuzhi.h"
#include "changes/ui/Tfrmlizhi_history.h"
#include "db/Database.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "main/ui/MainStatusBar.h"
#include "main/ui/TfrmMain.h"
#include "settings/AppContext.h"
#include "support/DialogScript.h"
#include "support/JoinedRows.h"
#include "support/LoggedInStart.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QComboBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

namespace {

// Returns the id of the new row, for the test that deletes a row behind the window's back. With
// sflz 1 the person starts out in the archive, without a row in lzda.
qint64 addStaff(Database& db, const QString& bid, const QString& name, const QString& department, int sflz = 0)
{
    return StaffRow(bid, name)
        .set("Sex", QStringLiteral("男"))
        .set("Department", department)
        .set("WorkType", QStringLiteral("车工"))
        .set("Business", QStringLiteral("组长"))
        .set("Technical", QStringLiteral("技师"))
        .set("sflz", sflz)
        .addTo(db);
}

// The date 2025-05-04 is the one that related rows are measured against in the renumbering test. A
// failed QVERIFY leaves this helper alone; the calling test is marked as failed but runs on.
void resign(Database& db, const QString& bid)
{
    std::optional<EmployeePosition> employee = EmployeePosition::readCurrent(db, bid);
    QVERIFY(employee);
    Resignation::save(db, { *employee, QStringLiteral("辞职"), QDate(2025, 5, 4), QStringLiteral("管理员") });
}

void start(TfrmMain& window)
{
    window.show();
    // QTRY_VERIFY keeps the event loop running while it waits, so work queued when the window is
    // shown can finish before a test touches the grid.
    QTRY_VERIFY(window.startupDone());
}

QStringList column(GridModel& model, const QString& field)
{
    model.fetchAll();
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.value(row, field).toString();
    return values;
}

void press(QWidget& window, const QString& name)
{
    // Finds buttons of different kinds by object name. click() returns after the directly
    // connected handlers have run, including a modal dialog they open, so the caller can check the
    // outcome on the next line.
    auto* button = window.findChild<QAbstractButton*>(name);
    QVERIFY2(button, qPrintable(name));
    button->click();
}

QString text(QWidget& window, const QString& name)
{
    if (auto* edit = window.findChild<QLineEdit*>(name))
        return edit->text();
    if (auto* box = window.findChild<QComboBox*>(name))
        return box->currentText();
    // An unknown name gives a text of its own, so a check for an empty field cannot pass on a
    // field that does not exist.
    return QStringLiteral("<none>");
}

// Types as a clerk does: select what the field holds and type over it.
void typeInto(QWidget& window, const QString& name, const QString& typed)
{
    QWidget* field = window.findChild<QLineEdit*>(name);
    // Keys have to go to the line edit inside a combo box. A combo box that is not editable has
    // none, and the check below then fails.
    if (auto* box = window.findChild<QComboBox*>(name))
        field = box->lineEdit();
    QVERIFY2(field, qPrintable(name));
    field->setFocus();
    // Clearing comes first, so an empty text leaves an empty field: it counts as ASCII and sends
    // no keys.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    bool ascii = std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 128; });
    if (ascii) {
        QTest::keyClicks(field, typed);
        return;
    }
    // Chinese comes through the input method as committed text.
    QInputMethodEvent commit;
    commit.setCommitString(typed);
    QCoreApplication::sendEvent(field, &commit);
}

void selectRows(DataGrid* grid, const QList<int>& rows)
{
    auto* selection = grid->view()->selectionModel();
    selection->clearSelection();
    // Adds one row after the other to the selection, in the given order, which the print test
    // depends on. The Rows flag widens column 0 to the whole row.
    for (int row : rows)
        selection->select(grid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void clickRow(DataGrid* grid, int row)
{
    QTableView* view = grid->view();
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
    // view. The dialog must be shown and the row in sight for the click to hit it.
    QRect cell = view->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

QStringList baseTempNames(Database& db)
{
    QStringList names;
    Statement rows = db.prepare(QStringLiteral("select Name from basetemp order by id"));
    while (rows.next())
        names << rows.text(0);
    return names;
}

// Runs a dialog's checks (a failed one returns early) and then answers as the dialog decided.
int checked(QDialog& dialog, const std::function<void()>& checks)
{
    // QCOMPARE and QVERIFY leave with a bare return, which a callback returning int cannot
    // contain; hence the separate void function. A dialog that was not accepted gives 0, the value
    // of Rejected.
    checks();
    return dialog.result();
}

// Runs the archive window with one step inside it.
void inArchive(TfrmMain& main, DialogScript& script, std::function<void(Tfrmlizhi_history&)> step)
{
    // The command runs the archive window to its end, so the step and its checks are finished when
    // this function returns. The cast relies on the class name under which the callback is
    // registered.
    script.on("Tfrmlizhi_history", [step](QDialog& dialog) {
        dialog.show();
        step(static_cast<Tfrmlizhi_history&>(dialog));
        return int(QDialog::Rejected);
    });
    main.runCommand(QStringLiteral("lizhihistory"));
}

} // namespace

class ChangeWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Each command is also the name of the column in operator that holds its right, which the test
    // uses to build its update.
    void the_change_commands_refuse_without_their_right_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("transfer") << "diaodong";
        QTest::newRow("resignation") << "lizhi";
        QTest::newRow("archive") << "lizhihistory";
        QTest::newRow("reinstatement") << "fuzhi";
    }

    void the_change_commands_refuse_without_their_right()
    {
        QFETCH(QString, command);
        TestProgramFolder folder;
        addStaff(folder.db(), "001", "张三", "生产部");
        TfrmMain window(loggedIn());
        start(window);
        // The right is taken away after the window has started, so the refusal shows that it is
        // looked up when the command runs.
        folder.db().execute(QStringLiteral("update operator set %1=0 where username='管理员'").arg(command));
        ScriptedMessages messages;
        DialogScript script;
        window.runCommand(command);
        QCOMPARE(script.opened(), QStringList {});
        QCOMPARE(messages.lastText(), QStringLiteral("对不起，您没有这个权限！"));
    }

    // The window column holds the class name under which DialogScript sees the dialog. The three
    // log windows are covered here, although the rights test leaves them out.
    void every_change_command_and_grid_item_opens_its_window_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::newRow("transfer") << "diaodong"
                                  << "Tfrmdiaodong";
        QTest::newRow("transfer log") << "diaodongsearch"
                                      << "Tfrmdiaodongsearch";
        QTest::newRow("resignation") << "lizhi"
                                     << "Tfrmlizhi";
        QTest::newRow("resignation log") << "lizhisearch"
                                         << "Tfrmlizhisearch";
        QTest::newRow("archive") << "lizhihistory"
                                 << "Tfrmlizhi_history";
        QTest::newRow("reinstatement") << "fuzhi"
                                       << "Tfrmfuzhi";
        QTest::newRow("reinstatement log") << "fuzhisearch"
                                           << "Tfrmfuzhisearch";
    }

    void every_change_command_and_grid_item_opens_its_window()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        TestProgramFolder folder;
        addStaff(folder.db(), "001", "张三", "生产部");
        TfrmMain main(loggedIn());
        start(main);
        ScriptedMessages messages;
        DialogScript script;
        script.on(window, [](QDialog& dialog) { return int(dialog.objectName().isEmpty()); });
        // The menu entry and, for transfer and resignation, the grid's pop-up item.
        QList<QAction*> actions = main.findChildren<QAction*>(command);
        // Without an action the expected list would be empty as well, and the comparison below
        // would prove nothing.
        QVERIFY(!actions.isEmpty());
        for (QAction* action : actions)
            action->trigger();
        // One opening for each action: a command with both a menu entry and a pop-up item gives
        // the window name twice.
        QCOMPARE(script.opened(), QStringList(actions.size(), window));
        QVERIFY(messages.shown().isEmpty());
    }

    void transfer_and_resignation_need_someone_in_the_grid()
    {
        TestProgramFolder folder;
        TfrmMain window(loggedIn());
        start(window);
        ScriptedMessages messages;
        DialogScript script;
        // No staff were added, so the main grid is empty and both commands stop with a message of
        // their own before a dialog opens.
        window.runCommand(QStringLiteral("diaodong"));
        QCOMPARE(messages.lastText(), QStringLiteral("没有要调动的人员数据！"));
        window.runCommand(QStringLiteral("lizhi"));
        QCOMPARE(messages.lastText(), QStringLiteral("没有要离职的人员数据！"));
        QCOMPARE(script.opened(), QStringList {});
    }

    void a_transfer_typed_in_the_dialog_shows_in_the_grid_at_once()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三", "生产部");
        addStaff(db, "002", "李四", "生产部/二车间");
        db.execute(QStringLiteral("insert into worktype_set (worktype) values ('钳工')"));
        TfrmMain window(loggedIn());
        start(window);
        // The dialog takes the person from the grid's current row; index 1 is 002.
        window.grid()->view()->setCurrentIndex(window.grid()->model()->index(1, 0));
        ScriptedMessages messages;
        DialogScript script;
        script.on("Tfrmdiaodong", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                dialog.show();
                QCOMPARE(dialog.windowTitle(), QStringLiteral("员工调动"));
                QCOMPARE(text(dialog, "IDEdt"), QStringLiteral("002"));
                QCOMPARE(text(dialog, "Dept1Edt"), QStringLiteral("生产部/二车间"));
                QCOMPARE(text(dialog, "DeptEdt"), QStringLiteral("生产部/二车间"));
                QCOMPARE(text(dialog, "OpreatorEdt"), QStringLiteral("管理员"));
                // The department button asks the department tree; closed without a pick, nothing changes.
                press(dialog, "BtnSelectDept");
                QCOMPARE(script.opened().last(), QStringLiteral("TfrmDepartSet"));
                QCOMPARE(text(dialog, "DeptEdt"), QStringLiteral("生产部/二车间"));
                QVERIFY(dialog.findChild<QComboBox*>("WorkTypeCmb")->findText("钳工") >= 0);
                // Nothing new at all is refused and the dialog stays open.
                for (const char* box : { "DeptEdt", "WorkTypeCmb", "ZhiWuCmb", "ZhiChengCmb" })
                    typeInto(dialog, box, {});
                press(dialog, "SureBtn");
                QCOMPARE(messages.lastText(), QStringLiteral("请输入调动后的信息！"));
                QCOMPARE(dialog.result(), 0);
                // Three of the four fields are filled again and the post stays empty, so the
                // transfer clears it. That is why the log and the grid show no post for 002
                // further down.
                typeInto(dialog, "DeptEdt", "生产部/二车间");
                typeInto(dialog, "ZhiChengCmb", "技师");
                typeInto(dialog, "WorkTypeCmb", "钳工");
                // Enter walks on as the clerk fills the new values.
                QTest::keyClick(dialog.findChild<QComboBox*>("WorkTypeCmb"), Qt::Key_Return);
                QCOMPARE(dialog.focusWidget(), dialog.findChild<QComboBox*>("ZhiWuCmb"));
                QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
                QCOMPARE(dialog.focusWidget(), dialog.findChild<QComboBox*>("ZhiChengCmb"));
                typeInto(dialog, "RemarkEdt", "轮岗");
                saveScreenshot(dialog, "transfer.png");
                press(dialog, "SureBtn");
            });
        });
        window.runCommand(QStringLiteral("diaodong"));

        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(db.scalar("select count(*) from personchang").toInt(), 1);
        // In SQL a null part makes the whole joined text null, so this also shows that the cleared
        // post was stored as an empty text: two bars stand side by side before 轮岗.
        QCOMPARE(db.scalar("select NewDeaPart || '|' || NewWorkType || '|' || NewBuss || '|' || Memo from personchang")
                     .toString(),
            QStringLiteral("生产部/二车间|钳工||轮岗"));
        // The test does not reload the grid: the command itself has brought in the new values and
        // kept 002 as the current row.
        GridModel& model = window.model();
        QCOMPARE(column(model, "WorkType"), (QStringList { "车工", "钳工" }));
        QCOMPARE(column(model, "Business"), (QStringList { "组长", "" }));
        QCOMPARE(window.currentBID(), QStringLiteral("002"));
    }

    void a_resignation_moves_the_employee_from_the_grid_into_the_archive()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三", "生产部");
        addStaff(db, "002", "李四", "销售部");
        addStaff(db, "003", "王五", "财务部");
        TfrmMain window(loggedIn());
        start(window);
        // Panel 2 counts the current staff: 3 before the resignation, 2 after it.
        QCOMPARE(window.panels()->panelText(2), QStringLiteral("人数3人"));
        window.grid()->view()->setCurrentIndex(window.grid()->model()->index(1, 0));
        ScriptedMessages messages;
        DialogScript script;
        script.on("Tfrmlizhi", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                dialog.show();
                QCOMPARE(text(dialog, "DeptEdt"), QStringLiteral("销售部"));
                QCOMPARE(text(dialog, "ZhichengEdt"), QStringLiteral("技师"));
                // Pressed with the reason still empty: the message comes, and the dialog stays
                // usable for the steps that follow.
                press(dialog, "SureBtn");
                QCOMPARE(messages.lastText(), QStringLiteral("请填写离职原因！"));
                typeInto(dialog, "ResonCmb", "回老家发展");
                saveScreenshot(dialog, "resignation.png");
                // Enter leads from the reason to the button, and a second Enter presses it.
                QTest::keyClick(dialog.findChild<QComboBox*>("ResonCmb"), Qt::Key_Return);
                QCOMPARE(dialog.focusWidget(), dialog.findChild<QPushButton*>("SureBtn"));
                QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
            });
        });
        window.runCommand(QStringLiteral("lizhi"));

        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(column(window.model(), "BID"), (QStringList { "001", "003" }));
        QCOMPARE(window.panels()->panelText(2), QStringLiteral("人数2人"));
        QCOMPARE(db.scalar("select LZ_YY from lzda where Bid='002'").toString(), QStringLiteral("回老家发展"));
        inArchive(window, script, [](Tfrmlizhi_history& archive) {
            QCOMPARE(archive.windowTitle(), QStringLiteral("离职员工历史档案信息"));
            QCOMPARE(column(*archive.model(), "BID"), QStringList { "002" });
            QCOMPARE(column(*archive.model(), "Department"), QStringList { "销售部" });
        });
    }

    void the_archive_follows_the_main_grids_column_settings()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "002", "李四", "销售部", 1);
        // These settings are stored before the main window is made, so that the main grid and the
        // archive work from the same ones.
        db.execute("update fieldshow set is_show=0 where field_name='Cym'");
        db.execute("update fieldshow set f_width=222, f_name='所在部门' where field_name='Department'");
        TfrmMain window(loggedIn());
        start(window);
        DialogScript script;
        inArchive(window, script, [&](Tfrmlizhi_history& archive) {
            GridModel& model = *archive.model();
            QTableView* view = archive.grid()->view();
            // A hidden column still counts in the model, because hiding is done in the view. The
            // two column counts are therefore equal although Cym is not shown.
            QCOMPARE(model.columnCount(), window.model().columnCount());
            int cym = model.columnOf("Cym");
            int department = model.columnOf("Department");
            QVERIFY(view->isColumnHidden(cym));
            QCOMPARE(view->columnWidth(department), 222);
            QCOMPARE(model.headerData(department, Qt::Horizontal).toString(), QStringLiteral("所在部门"));
            // The mask keeps the horizontal bit and drops any vertical alignment held in the same
            // number.
            QCOMPARE(model.data(model.index(0, department), Qt::TextAlignmentRole).toInt() & Qt::AlignLeft,
                int(Qt::AlignLeft));
            archive.resize(1100, 420);
            saveScreenshot(archive, "archive.png");
        });
    }

    void deleting_archive_rows_deletes_none_when_one_is_gone()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三", "生产部", 1);
        qint64 gone = addStaff(db, "002", "李四", "销售部", 1);
        addStaff(db, "003", "王五", "财务部", 1);
        addStaff(db, "004", "赵六", "财务部", 1);
        addStaff(db, "003", "王五", "财务部"); // current, same number as a resigned one
        TfrmMain window(loggedIn());
        start(window);
        ScriptedMessages messages;
        // Two answers of yes, one for each press of the delete button below.
        messages.answerNext(true);
        messages.answerNext(true);
        DialogScript script;
        inArchive(window, script, [&](Tfrmlizhi_history& archive) {
            // Rows 0 to 2 are 001, 002 and 003. The row of 002 is deleted after the selection, so
            // the window still shows it and counts 3 in its question.
            selectRows(archive.grid(), { 0, 1, 2 });
            db.execute("delete from baseinfo where id=?", { gone }); // by another client
            press(archive, "DeleteBtn");
            QCOMPARE(messages.shown().first().text,
                QStringLiteral("确实要删除选中的这些员工离职历史记录吗？  (共选中：3条)"));
            QCOMPARE(messages.shown().last().caption, QStringLiteral("批量删除错误"));
            QCOMPARE(messages.lastText(), QStringLiteral("所选择编号为：002 的员工不存在，可能已被其它客户端删除！"));
            // Five rows were added and one was deleted by the other client; 4 shows that 001 and
            // 003 were spared.
            QCOMPARE(db.scalar("select count(*) from baseinfo").toInt(), 4);

            press(archive, "RefreshBtn");
            selectRows(archive.grid(), { 0, 1 });
            messages.clear();
            press(archive, "DeleteBtn");
            QCOMPARE(messages.lastText(), QStringLiteral("数据批量删除成功！"));
            QCOMPARE(column(*archive.model(), "BID"), QStringList { "004" });
        });
        // The current 003 has the number, name and department of the deleted one and must survive
        // the delete, as must its place in the main grid.
        QCOMPARE(db.scalar("select count(*) from baseinfo where BID='003' and sflz=0").toInt(), 1);
        QCOMPARE(column(window.model(), "BID"), QStringList { "003" });
    }

    void deleting_one_archive_row_names_it()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三", "生产部", 1);
        TfrmMain window(loggedIn());
        start(window);
        ScriptedMessages messages;
        DialogScript script;
        inArchive(window, script, [&](Tfrmlizhi_history& archive) {
            // The first answer refuses and the row stays; the second lets the delete go through.
            messages.answerNext(false);
            messages.answerNext(true);
            // The test selects no row itself: the button still finds the single row and names the
            // person in its question.
            press(archive, "DeleteBtn");
            QCOMPARE(messages.lastText(), QStringLiteral("确实要删除〖张三〗的本条离职历史信息记录吗？"));
            QCOMPARE(archive.model()->rowCount(), 1);
            press(archive, "DeleteBtn");
            QCOMPARE(messages.lastText(), QStringLiteral("所选离职员工历史档案记录删除成功！"));
            QCOMPARE(archive.model()->rowCount(), 0);
            press(archive, "DeleteBtn");
            QCOMPARE(messages.lastText(), QStringLiteral("没有要删除的人员离职历史信息数据！"));
            db.execute("update operator set lizhihistory_delete=0");
            // The archive is empty here, yet the message is about the right, so the right is
            // checked before the rows.
            press(archive, "DeleteBtn");
            QCOMPARE(messages.lastText(), QStringLiteral("对不起，您没有这个权限！"));
        });
    }

    void printing_a_selection_twice_keeps_only_the_second_in_selection_order()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三", "生产部", 1);
        addStaff(db, "002", "李四", "销售部", 1);
        addStaff(db, "003", "王五", "财务部", 1);
        TfrmMain window(loggedIn());
        start(window);
        ScriptedMessages messages;
        DialogScript script;
        int previews = 0;
        // Counts the preview and closes it at once; the comma expression counts first and then
        // yields the answer.
        script.on("ReportPreviewDialog", [&](QDialog&) { return ++previews, int(QDialog::Rejected); });
        inArchive(window, script, [&](Tfrmlizhi_history& archive) {
            auto print = [&](const char* item) { archive.findChild<QAction*>(item)->trigger(); };
            // Nothing is selected yet. This must give the message and no preview, so it is not
            // among the 3 counted at the end: two selections and one print of everything.
            print("PrintSelected");
            QCOMPARE(messages.lastText(), QStringLiteral("请在表格内选择要打印的行！"));
            // Row 2 is picked before row 0, and basetemp holds 003 before 001: the print follows
            // the order of picking and not that of the grid.
            selectRows(archive.grid(), { 2, 0 });
            print("PrintSelected");
            QCOMPARE(baseTempNames(db), (QStringList { "王五", "张三" }));
            selectRows(archive.grid(), { 1 });
            print("PrintSelected");
            // The names of the first print are gone, so the old content is cleared out before the
            // new selection is written.
            QCOMPARE(baseTempNames(db), QStringList { "李四" });
            print("PrintAll");
        });
        QCOMPARE(previews, 3);
    }

    void the_archive_search_finds_resigned_staff_only()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三", "销售部", 1);
        addStaff(db, "002", "李四", "销售部/一组", 1);
        addStaff(db, "003", "王五", "财务部", 1);
        // Current and in 销售部: a search that forgot the state would bring up 004 even with the
        // exact option.
        addStaff(db, "004", "赵六", "销售部");
        TfrmMain window(loggedIn());
        start(window);
        ScriptedMessages messages;
        DialogScript script;
        // Registers the answer for the search window, so it must be called before the button is
        // pressed. The flag is captured by value because the callback runs after this function has
        // returned.
        auto searchDepartment = [&](bool exact) {
            script.on("Tfrmlizhi_searchinfo", [exact](QDialog& dialog) {
                auto* items = dialog.findChild<QComboBox*>("TiaoJianCmb");
                items->setCurrentIndex(items->findText("部门"));
                typeInto(dialog, "SearchStrEdt", "销售部");
                // Opt2 wants the department to be equal, which gives 001. Opt1 also finds 002 in
                // 销售部/一组.
                dialog.findChild<QRadioButton*>(exact ? "Opt2" : "Opt1")->setChecked(true);
                press(dialog, "SearchBtn");
                return dialog.result();
            });
        };
        inArchive(window, script, [&](Tfrmlizhi_history& archive) {
            searchDepartment(true);
            press(archive, "SearchBtn");
            QCOMPARE(column(*archive.model(), "BID"), QStringList { "001" });
            searchDepartment(false);
            press(archive, "SearchBtn");
            QCOMPARE(column(*archive.model(), "BID"), (QStringList { "001", "002" }));
            press(archive, "RefreshBtn");
            QCOMPARE(archive.model()->rowCount(), 3);
        });
        QVERIFY(script.opened().contains("Tfrmlizhi_searchinfo"));
        QVERIFY(messages.shown().isEmpty());
    }

    void reinstating_through_the_window_renumbers_and_refreshes_the_grid()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "58", "王五", "生产部");
        addStaff(db, "61", "孙八", "财务部");
        resign(db, "58");
        resign(db, "61");
        // With this row and the next, current staff hold 58 and 58A, so the person who left as 58
        // can come back as 58AA.
        addStaff(db, "58", "新人甲", "销售部");
        addStaff(db, "58A", "新人乙", "销售部");
        TfrmMain window(loggedIn());
        start(window);
        QCOMPARE(window.panels()->panelText(2), QStringLiteral("人数2人"));
        ScriptedMessages messages;
        DialogScript script;
        script.on("Tfrmfuzhi", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                auto& fuzhi = static_cast<Tfrmfuzhi&>(dialog);
                dialog.show();
                GridModel& list = *fuzhi.grid()->model();
                QCOMPARE(column(list, "lzda.BID"), (QStringList { "58", "61" }));
                // One character of the name is not a match, because the search wants a whole name
                // or number. The focus stays in the search field, ready for another try.
                typeInto(dialog, "SearchEdt", "王");
                QTest::keyClick(dialog.findChild<QLineEdit*>("SearchEdt"), Qt::Key_Return);
                QCOMPARE(list.rowCount(), 0);
                QCOMPARE(dialog.focusWidget(), dialog.findChild<QLineEdit*>("SearchEdt"));
                press(dialog, "AllBtn");
                QCOMPARE(list.rowCount(), 2);
                press(dialog, "SureBtn");
                QCOMPARE(messages.lastText(), QStringLiteral("请先在表格里选取要复职的人员！"));

                // The click fills the fields with the position held at the resignation, so the
                // department is the one part of it that is changed below.
                clickRow(fuzhi.grid(), 0);
                QCOMPARE(text(dialog, "IDEdt"), QStringLiteral("58"));
                QCOMPARE(text(dialog, "DeptEdt"), QStringLiteral("生产部"));
                QCOMPARE(text(dialog, "WorkTypeCmb"), QStringLiteral("车工"));
                typeInto(dialog, "DeptEdt", "销售部/二组");
                press(dialog, "SureBtn");
                QCOMPARE(messages.lastText(), QStringLiteral("请填写复职原因！"));
                typeInto(dialog, "RemarkEdt", "返聘");
                saveScreenshot(dialog, "reinstatement.png");
                // Emptied so that the two messages of a successful save can be counted: first the
                // notice of the new number, then the confirmation.
                messages.clear();
                press(dialog, "SureBtn");
                QCOMPARE(messages.shown().size(), 2);
                QCOMPARE(messages.shown().first().text,
                    QStringLiteral("当前已存在〖58〗编号,该复职人员\n\n编号系统将重新命名为〖58AA〗！"));
                QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
                // Still inside the dialog: the list has lost the row, the number field is empty
                // again, and the main window already counts 3.
                QCOMPARE(column(list, "lzda.BID"), QStringList { "61" });
                QCOMPARE(text(dialog, "IDEdt"), QString());
                QCOMPARE(window.panels()->panelText(2), QStringLiteral("人数3人"));
            });
        });
        window.runCommand(QStringLiteral("fuzhi"));

        // 58AA comes first because the old record is changed in place and keeps its position ahead
        // of the two added later.
        QCOMPARE(column(window.model(), "BID"), (QStringList { "58AA", "58", "58A" }));
        QCOMPARE(
            db.scalar("select Department from baseinfo where BID='58AA'").toString(), QStringLiteral("销售部/二组"));
        QCOMPARE(db.scalar("select Bid || '|' || Fz_Reson from fzda").toString(), QStringLiteral("58AA|返聘"));
    }

    void a_resignation_asks_to_close_the_open_leave_data()
    {
        QTest::addColumn<bool>("close");
        QTest::addColumn<QString>("leave");
        // Closing sets the end date to the resignation date: 2025-05-10 becomes 2025-05-04.
        // Without it, state and date stay as entered.
        QTest::newRow("closed on the resignation date") << true << QStringLiteral("已销假 2025-05-04");
        QTest::newRow("left open") << false << QStringLiteral("未销假 2025-05-10");
    }

    void a_resignation_asks_to_close_the_open_leave()
    {
        QFETCH(bool, close);
        QFETCH(QString, leave);
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三", "生产部");
        db.execute(
            "insert into qingjia (BID, Qjrq, Qjts, Xjrq, Zt) values ('001', '2025-05-01', 9, '2025-05-10', '未销假')");
        // A leave that is already closed, to show that the update touches the open one alone.
        db.execute(
            "insert into qingjia (BID, Qjrq, Qjts, Xjrq, Zt) values ('001', '2025-01-01', 2, '2025-01-03', '已销假')");
        TfrmMain window(loggedIn());
        start(window);
        window.grid()->view()->setCurrentIndex(window.grid()->model()->index(0, 0));
        ScriptedMessages messages;
        messages.answerNext(close);
        DialogScript script;
        script.on("Tfrmlizhi", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                dialog.show();
                typeInto(dialog, "LizhiDTime", "2025-05-04");
                typeInto(dialog, "ResonCmb", "辞职");
                press(dialog, "SureBtn");
            });
        });
        window.runCommand(QStringLiteral("lizhi"));
        QCOMPARE(messages.shown().first().text, QStringLiteral("该人员还有未销假的请假记录，是否按离职日期为其销假？"));
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(db.scalar("select Zt || ' ' || Xjrq from qingjia where Qjrq='2025-05-01'").toString(), leave);
        QCOMPARE(db.scalar("select Zt || ' ' || Xjrq from qingjia where Qjrq='2025-01-01'").toString(),
            QStringLiteral("已销假 2025-01-03"));
        // The answer decides about the leave; the resignation is saved either way.
        QCOMPARE(db.scalar("select sflz from baseinfo").toInt(), 1);
    }

    // 张三 left as 9001 on 2025-05-04 and 李四 was given 9001 afterwards, in an archive written
    // before numbers were kept for good.
    void reinstating_under_a_new_number_takes_the_chosen_rows_along_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }

    void reinstating_under_a_new_number_takes_the_chosen_rows_along()
    {
        QFETCH(bool, confirm);
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "9001", "张三", "生产部");
        resign(db, "9001");
        addStaff(db, "9001", "李四", "销售部");
        // The resignation date 2025-05-04 decides the ticks. The contract starts in 2020 and is
        // ticked even though it ends after that date; the leave of 2025-06-01 is not. The dfgl row
        // starts on that very day and is ticked, so the day itself still counts for the person who
        // left.
        db.execute("insert into ldht (BID, StartDate, EndDate) values ('9001', '2020-01-01', '2025-12-31')");
        db.execute("insert into qingjia (BID, Qjrq, Yuanyin) values ('9001', '2025-06-01', '李四的病假')");
        db.execute("insert into gongzi (BID) values ('9001')");
        db.execute("insert into dfgl (BID, JF_StartDate) values ('9001', '2025-05-04')");
        TfrmMain window(loggedIn());
        start(window);
        ScriptedMessages messages;
        DialogScript script;
        // Both callbacks are registered before the command runs, because this dialog opens from
        // inside the press on SureBtn in Tfrmfuzhi.
        script.on("Tfrmfuzhi_move", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                auto* rows = dialog.findChild<QTableWidget*>("RowsGrid");
                QVERIFY(rows);
                QStringList kinds, ticked;
                for (int row = 0; row < rows->rowCount(); ++row) {
                    kinds << rows->item(row, 0)->text();
                    ticked << (rows->item(row, 0)->checkState() == Qt::Checked ? "✓" : "");
                }
                QCOMPARE(kinds, (QStringList { "劳动合同", "请假", "工资", "党费" }));
                QCOMPARE(ticked, (QStringList { "✓", "", "", "✓" }));
                // The salary sheet has no date: the clerk knows it is his and ticks it.
                dialog.show();
                // Row 2 is the salary sheet. Space switches the tick of the current cell, so that
                // cell has to be set first.
                rows->setFocus();
                rows->setCurrentCell(2, 0);
                QTest::keyClick(rows, Qt::Key_Space);
                QCOMPARE(rows->item(2, 0)->checkState(), Qt::Checked);
                // Cancelling comes after a tick was changed, so the checks below also show that
                // the tick alone writes nothing.
                press(dialog, confirm ? "SureBtn" : "CancelBtn");
            });
        });
        script.on("Tfrmfuzhi", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                auto& fuzhi = static_cast<Tfrmfuzhi&>(dialog);
                dialog.show();
                clickRow(fuzhi.grid(), 0);
                QCOMPARE(text(dialog, "NameEdt"), QStringLiteral("张三"));
                typeInto(dialog, "RemarkEdt", "返聘");
                press(dialog, "SureBtn");
            });
        });
        window.runCommand(QStringLiteral("fuzhi"));
        QVERIFY(script.opened().contains("Tfrmfuzhi_move"));
        auto numberOf = [&](const char* table) {
            return joinedRows(db, QStringLiteral("select BID from %1 order by id").arg(QLatin1String(table)));
        };
        // Cancelling the list of rows cancels the whole reinstatement: the person stays resigned,
        // the contract keeps 9001 and the resignation stays open.
        if (!confirm) {
            QCOMPARE(db.scalar("select sflz from baseinfo where Name='张三'").toInt(), 1);
            QCOMPARE(numberOf("ldht"), QStringLiteral("9001"));
            QCOMPARE(db.scalar("select count(*) from lzda").toInt(), 1);
            return;
        }
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(db.scalar("select BID || ' ' || sflz from baseinfo where Name='张三'").toString(),
            QStringLiteral("9001A 0"));
        // The two rows ticked beforehand and the one ticked by hand go along to 9001A. The
        // unticked leave stays with 9001, whose current holder it belongs to.
        QCOMPARE(numberOf("ldht"), QStringLiteral("9001A"));
        QCOMPARE(numberOf("gongzi"), QStringLiteral("9001A"));
        QCOMPARE(numberOf("dfgl"), QStringLiteral("9001A"));
        QCOMPARE(numberOf("qingjia"), QStringLiteral("9001"));
        QCOMPARE(numberOf("fzda"), QStringLiteral("9001A"));
    }
};

// These tests use widgets and so need the QApplication that QTEST_MAIN sets up. The moc code is
// included after the class because the class is declared in a source file.
QTEST_MAIN(ChangeWindowsTest)
#include "tst_changewindows.moc"
