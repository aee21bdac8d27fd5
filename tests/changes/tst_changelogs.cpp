/*
 * Checks the three read-only history lists of the personnel program, for transfers, resignations
 * and reinstatements, with the same test code for each. A table name from the test data picks a
 * SubrecordModule, and that descriptor supplies the columns, search items and window names used
 * from there on. Some tests drive the real list window through inModule, with DialogScript
 * handling dialogs and ScriptedMessages answering questions, while others feed a SubrecordQueries
 * source straight into a GridModel. Handlers and answers have to be in place before the window
 * opens, since the test code runs inside it.
 */
#include "base/ui/DateLineEdit.h"
#include "changes/ReinstatementLogModule.h"
#include "changes/ResignationLogModule.h"
#include "changes/TransferLogModule.h"
#include "db/Database.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "records/FieldCaptions.h"
#include "subrecords/SubrecordModule.h"
#include "subrecords/SubrecordQueries.h"
#include "subrecords/ui/SubrecordListWindow.h"
#include "support/DialogScript.h"
#include "support/ListModuleDriver.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace ListModuleDriver;

namespace {

// A name that matches neither of the first two tables ends at the reinstatement log, so "fzda" is
// handled by the last line and a misspelt name would quietly test that log as well.
const SubrecordModule& logNamed(const QString& table)
{
    if (table == QLatin1String("personchang"))
        return TransferLogModule::descriptor();
    if (table == QLatin1String("lzda"))
        return ResignationLogModule::descriptor();
    return ReinstatementLogModule::descriptor();
}

// The two departments are fixed, so rows differ only in number, date and memo. Calling it twice
// with the same arguments gives two rows with equal values in these columns, which the delete test
// relies on.
void addTransfer(Database& db, const QString& bid, const QString& date, const QString& memo)
{
    db.execute(QStringLiteral("insert into personchang (Bid, ChangDate, OldDeaPart, NewDeaPart, Memo) "
                              "values (?, ?, '生产部', '销售部', ?)"),
        { bid, date, memo });
}

// One log row for employee 001 in each log, and one whose employee is gone.
void fillLogs(Database& db)
{
    addStaff(db, "001", "张三");
    addStaff(db, "002", "李四", 1);
    addTransfer(db, "001", "2026-03-01", "轮岗");
    // No employee has the number 999. Each log gets such a row so that its table holds two rows
    // while the list may show just one.
    addTransfer(db, "999", "2026-03-01", "无此人");
    // This log's valid row belongs to 002, the employee added with a fourth argument of 1, whereas
    // the other two logs use 001.
    db.execute(QStringLiteral("insert into lzda (Bid, LZ_Date, LZ_YY) values ('002', '2026-02-01', '辞职')"));
    db.execute(QStringLiteral("insert into lzda (Bid, LZ_Date, LZ_YY) values ('999', '2026-02-01', '辞职')"));
    db.execute(QStringLiteral("insert into fzda (Bid, Lz_Date, Fz_Date, Fz_Reson) "
                              "values ('001', '2025-01-01', '2026-01-05', '返聘')"));
    db.execute(QStringLiteral("insert into fzda (Bid, Fz_Date) values ('999', '2026-01-05')"));
}

// Turns a query into lines such as "001 name", made of the first column and the employee's name. A
// log row that the join with the employees doubled would appear as two lines, so comparing the
// whole list also checks the count.
QStringList listed(Database& db, const SubrecordModule& module, const GridSource& source)
{
    GridModel model(db);
    model.setColumns(module.gridColumns(FieldCaptions::defaults()));
    model.setSource(source);
    // Loads all rows up front, so that rowCount() in the loop covers the full result.
    model.fetchAll();
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.value(row, module.columns[0].field).toString() + QLatin1Char(' ')
                + model.value(row, QStringLiteral("baseinfo.Name")).toString();
    return result;
}

// The search request names its item by position. Looking the position up by caption keeps the test
// data readable and independent of the order of the items; a caption that is not found gives -1.
int itemOf(const SubrecordModule& module, const QString& caption)
{
    for (int i = 0; i < module.searchItems.size(); ++i) {
        if (module.searchItems[i].caption == caption)
            return i;
    }
    return -1;
}

QStringList toolButtons(QWidget& window)
{
    QStringList names;
    for (QToolButton* button : window.findChildren<QToolButton*>()) {
        // Buttons without a name, and those whose name starts with qt_, are left out: Qt adds such
        // helpers itself, for example the extension button of a tool bar.
        if (!button->objectName().isEmpty() && !button->objectName().startsWith("qt_"))
            names << button->objectName();
    }
    return names;
}

} // namespace

class ChangeLogsTest : public QObject {
    Q_OBJECT

private slots:
    void each_log_lists_its_rows_with_no_add_and_no_edit_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("listedRow");
        QTest::newRow("transfers") << "personchang"
                                   << "员工调动信息"
                                   << "001 张三";
        QTest::newRow("resignations") << "lzda"
                                      << "员工离职信息"
                                      << "002 李四";
        QTest::newRow("reinstatements") << "fzda"
                                        << "员工复职信息"
                                        << "001 张三";
    }

    void each_log_lists_its_rows_with_no_add_and_no_edit()
    {
        QFETCH(QString, table);
        QFETCH(QString, caption);
        QFETCH(QString, listedRow);
        TestProgramFolder folder;
        fillLogs(folder.db());
        const SubrecordModule& log = logNamed(table);
        ScriptedMessages messages;
        DialogScript script;
        inModule(script, log, [&](SubrecordListWindow& window) {
            QCOMPARE(window.windowTitle(), caption);
            // The full list is compared, order included, so an add or edit button turning up in
            // any of the logs fails here.
            QCOMPARE(toolButtons(window),
                (QStringList {
                    "DeleteBtn", "SearchBtn", "RefreshBtn", "ExportBtn", "PrintBtn", "PrintEditBtn", "CloseBtn" }));
            // The values of a column are joined with commas, so a second row would show: with the
            // orphan listed, the numbers would read "001,999" instead of "001".
            QCOMPARE(column(window, log.columns[0].field).join(',') + ' ' + column(window, "baseinfo.Name").join(','),
                listedRow);
            QCOMPARE(window.model()->footerText(0), QStringLiteral("合计:"));
            // The footer must count the listed rows, one, and not the two rows in the table.
            QCOMPARE(window.model()->footerText(1), QStringLiteral("1"));
            emit window.grid()->rowActivated(0); // a double-click edits nothing
            window.resize(1100, 300);
            saveScreenshot(window, table + ".png");
        });
        // The list window is the only one that may have been opened. An edit dialog brought up by
        // the row activation above would appear as a second entry.
        QCOMPARE(script.opened(), QStringList { log.listWindow });
        QVERIFY(messages.shown().isEmpty());
    }

    void the_log_windows_open_behind_their_rights_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("right");
        QTest::newRow("transfers") << "personchang"
                                   << "diaodongsearch";
        QTest::newRow("resignations") << "lzda"
                                      << "lizhisearch";
        QTest::newRow("reinstatements") << "fzda"
                                        << "fuzhisearch";
    }

    void the_log_windows_open_behind_their_rights()
    {
        QFETCH(QString, table);
        QFETCH(QString, right);
        TestProgramFolder folder;
        fillLogs(folder.db());
        const SubrecordModule& log = logNamed(table);
        ScriptedMessages messages;
        DialogScript script;
        inModule(script, log, [&](SubrecordListWindow& window) {
            // Every %1 is replaced by the same name, so for the transfers the columns are
            // diaodongsearch_delete and diaodongsearch_edit_report. The change is made while the
            // window is open, so the buttons must look up the right when pressed and not remember
            // it from the opening.
            folder.db().execute(QStringLiteral("update operator set %1_delete=0, %1_edit_report=0").arg(right));
            press(window, "DeleteBtn");
            press(window, "PrintEditBtn");
            QCOMPARE(window.model()->rowCount(), 1);
        });
        // One refusal for each of the two buttons, and the row count checked above shows that
        // nothing was deleted.
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.lastText(), QStringLiteral("对不起，您没有这个权限！"));
        // Takes away the right to the window itself. The function below would run only if the
        // window opened, so reaching it is already the failure.
        folder.db().execute(QStringLiteral("update operator set %1=0").arg(right));
        inModule(script, log, [](SubrecordListWindow&) { QFAIL("opened without the right"); });
    }

    void deleting_a_log_row_removes_that_row_only()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三", 0, "销售部");
        addTransfer(db, "001", "2026-03-01", "同一天");
        // With two equal rows, a delete that searched by number, date and memo would remove both.
        // Only a delete that identifies the single row leaves one behind.
        addTransfer(db, "001", "2026-03-01", "同一天"); // the same values twice
        const SubrecordModule& log = TransferLogModule::descriptor();
        ScriptedMessages messages;
        messages.answerNext(true);
        // Two answers for two confirmed deletions. The third press finds an empty list and gets a
        // notice instead of a question, so it needs no answer.
        messages.answerNext(true);
        DialogScript script;
        inModule(script, log, [&](SubrecordListWindow& window) {
            window.grid()->selectRow(1);
            press(window, "DeleteBtn");
            QCOMPARE(messages.shown().first().text, QStringLiteral("确实要删除〖张三〗的本条调动信息记录吗？"));
            QCOMPARE(window.model()->rowCount(), 1);
            // No row is selected anew here: after the first deletion the button has to work on the
            // row that is left.
            press(window, "DeleteBtn");
            press(window, "DeleteBtn");
            QCOMPARE(messages.lastText(), QStringLiteral("没有要删除的调动信息数据！"));
        });
        QCOMPARE(db.scalar("select count(*) from personchang").toInt(), 0);
        // Deleting history does not touch the employee: the department in the personnel record
        // stays as it was.
        QCOMPARE(db.scalar("select Department from baseinfo").toString(), QStringLiteral("销售部"));
    }

    // Three personnel records carry the number 058, so a plain join would list each log row three
    // times. Exactly one record has to be chosen for each row.
    void a_number_shared_by_several_records_lists_each_log_row_once()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "058", "王五", 1);
        addStaff(db, "058", "老王", 1);
        addStaff(db, "058", "新人");
        addTransfer(db, "058", "2026-03-01", "调动");
        db.execute(QStringLiteral("insert into lzda (Bid) values ('058')"));
        db.execute(QStringLiteral("insert into fzda (Bid) values ('058')"));
        auto all
            = [&](const SubrecordModule& module) { return listed(db, module, SubrecordQueries(module).listing()); };
        QCOMPARE(all(TransferLogModule::descriptor()), QStringList { "058 新人" });
        // The resignation log picks the first of the two records added with 1, while the other two
        // logs pick the record added without it.
        QCOMPARE(all(ResignationLogModule::descriptor()), QStringList { "058 王五" });
        QCOMPARE(all(ReinstatementLogModule::descriptor()), QStringList { "058 新人" });
    }

    void searching_the_transfer_log_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("memos");
        QTest::newRow("fuzzy empty text: every row") << "说明" << false << "" << QStringList { "轮岗", "", "轮岗调整" };
        QTest::newRow("exact empty text: empty only") << "说明" << true << "" << QStringList { "" };
        QTest::newRow("fuzzy part") << "说明" << false << "轮岗" << QStringList { "轮岗", "轮岗调整" };
        QTest::newRow("exact whole") << "说明" << true << "轮岗" << QStringList { "轮岗" };
        // The one transfer of this employee has an empty memo, so the expected list holds one
        // empty string. That differs from an empty list, which would mean that no row was found.
        QTest::newRow("name") << "姓名" << true << "李四" << QStringList { "" };
        // Pasted into the SQL text, a single quote would break the statement. Treated as a value
        // it is searched for like any other character, and no memo contains one.
        QTest::newRow("quote is plain text") << "说明" << false << "'" << QStringList {};
    }

    void searching_the_transfer_log()
    {
        QFETCH(QString, item);
        QFETCH(bool, exact);
        QFETCH(QString, text);
        QFETCH(QStringList, memos);
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        addStaff(db, "002", "李四");
        addTransfer(db, "001", "2026-03-01", "轮岗");
        addTransfer(db, "002", "2026-03-02", "");
        addTransfer(db, "001", "2026-03-03", "轮岗调整");
        const SubrecordModule& log = TransferLogModule::descriptor();
        SearchRequest request;
        request.item = itemOf(log, item);
        request.exact = exact;
        request.text = text;
        GridModel model(db);
        model.setColumns(log.gridColumns(FieldCaptions::defaults()));
        model.setSource(SubrecordQueries(log).search(request));
        model.fetchAll();
        QStringList found;
        for (int row = 0; row < model.rowCount(); ++row)
            found << model.value(row, "personchang.Memo").toString();
        // The order counts as well: the rows are expected in the order of their dates, which is
        // also the order in which they were added.
        QCOMPARE(found, memos);
    }

    void a_date_query_through_the_dialog_takes_both_ends()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        addStaff(db, "002", "李四", 1);
        db.execute(QStringLiteral("insert into fzda (Bid, Fz_Date) values ('001', '2026-01-04')"));
        db.execute(QStringLiteral("insert into fzda (Bid, Fz_Date) values ('002', '2026-01-05')"));
        db.execute(QStringLiteral("insert into fzda (Bid, Fz_Date) values ('001', '2026-01-06')"));
        const SubrecordModule& log = ReinstatementLogModule::descriptor();
        ScriptedMessages messages;
        DialogScript script;
        // Registered before the list window opens, because the search dialog comes up inside the
        // press of the search button and has to be filled in from there.
        script.on(log.searchDialog, [](QDialog& dialog) {
            return checked(dialog, [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("查询系统"));
                auto* items = dialog.findChild<QComboBox*>("TiaoJianCmb");
                QCOMPARE(items->count(), 16);
                items->setCurrentIndex(items->findText("复职日期"));
                // Both ends are set to 5 January, with rows on the 4th, 5th and 6th. Only a range
                // that includes both ends finds the middle row; leaving out either end would find
                // nothing.
                dialog.findChild<DateLineEdit*>("DTP1")->setDate(QDate(2026, 1, 5));
                dialog.findChild<DateLineEdit*>("DTP2")->setDate(QDate(2026, 1, 5));
                press(dialog, "SearchBtn");
            });
        });
        inModule(script, log, [&](SubrecordListWindow& window) {
            press(window, "SearchBtn");
            QCOMPARE(column(window, "fzda.Fz_Date"), QStringList { "2026-01-05" });
            QCOMPARE(window.model()->footerText(1), QStringLiteral("1"));
            // Refreshing drops the search and lists the whole log again, so the count goes from
            // one back to three.
            press(window, "RefreshBtn");
            QCOMPARE(window.model()->rowCount(), 3);
        });
        QVERIFY(messages.shown().isEmpty());
    }

    void printing_a_log_uses_its_template()
    {
        TestProgramFolder folder;
        fillLogs(folder.db());
        const SubrecordModule& log = ResignationLogModule::descriptor();
        ScriptedMessages messages;
        DialogScript script;
        int previews = 0;
        // The comma expression counts the preview and then returns Rejected, which closes the
        // dialog at once.
        script.on("ReportPreviewDialog", [&](QDialog&) { return ++previews, int(QDialog::Rejected); });
        inModule(script, log, [&](SubrecordListWindow& window) {
            press(window, "PrintBtn");
            // Removed between two presses of the same button: the first press finds the template
            // and shows a preview, the second has to report the loss. Editing the template needs
            // the same file, which makes two messages and one preview in all.
            QFile::remove(QDir(folder.path()).filePath("report/lizhi.rmf"));
            press(window, "PrintBtn");
            press(window, "PrintEditBtn");
        });
        QCOMPARE(previews, 1);
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.lastText(), QStringLiteral("找不到报表文件“lizhi.rmf”，重新安装软件可能会解决问题。"));
        QCOMPARE(messages.shown().last().caption, QStringLiteral("报表文件丢失"));
    }
};

QTEST_MAIN(ChangeLogsTest)
#include "tst_changelogs.moc"
