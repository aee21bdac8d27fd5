/*
 * Tests the rules in which the certificate, training, post and injury modules differ: review
 * reminders, costs and their sum, free or checked dates, and refusals on saving. Some tests call
 * SubrecordQueries or SubrecordStore directly; the others open a module's list window with
 * inModule and press its buttons. Dialogs opened by those buttons are filled in by DialogScript
 * handlers registered beforehand, and ScriptedMessages collects the messages for comparison. What
 * was saved is then read from the grid or straight from the database.
 */
#include "db/Database.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "privacy/FieldClasses.h"
#include "subrecords/CertificateModule.h"
#include "subrecords/ClassifiableFields.h"
#include "subrecords/InjuryModule.h"
#include "subrecords/PostModule.h"
#include "subrecords/SubrecordModule.h"
#include "subrecords/SubrecordQueries.h"
#include "subrecords/SubrecordStore.h"
#include "subrecords/TrainingModule.h"
#include "subrecords/ui/SubrecordListWindow.h"
#include "support/DialogScript.h"
#include "support/FixedToday.h"
#include "support/JoinedRows.h"
#include "support/ListModuleDriver.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

// Every "today" in these tests, fixed so that no result moves at midnight.
const QDate kToday(2024, 5, 15);

using namespace ListModuleDriver;

namespace {

// Counts from the fixed day, so day(-30) is 2024-04-15 and day(30) is 2024-06-14. The text has the
// same yyyy-MM-dd form the dialogs show.
QString day(int offset)
{
    return kToday.addDays(offset).toString("yyyy-MM-dd");
}

// Runs a source through a bare model with a single column, so a query can be checked without
// opening a window. Rows keep the order of the query, and the comparisons depend on that order.
QStringList names(Database& db, const GridSource& source)
{
    GridModel model(db);
    model.setColumns({ { "zhengjian.Z_Name", "Z_Name", 80 } });
    model.setSource(source);
    model.fetchAll();
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.value(row, "zhengjian.Z_Name").toString();
    return values;
}

// Writes straight to the table, past the checks of SubrecordStore. An empty QVariant stores null,
// meaning no such review. The number is fixed to 001, so tests add that employee first.
void addCertificate(Database& db, const QString& name, const QVariant& fu1, const QVariant& fu2)
{
    db.execute("insert into zhengjian (BID, Z_Name, Z_Fu1, Z_Fu2) values ('001', ?, ?, ?)", { name, fu1, fu2 });
}

// units is the cost in ten-thousandths, as the column stores it: 1205000 stands for 120.5 and
// 12345 for 1.2345.
void addTraining(Database& db, const QString& bid, const QString& name, qint64 units)
{
    db.execute("insert into peixun (BID, Px_Name, Px_StartDate, Px_EndDate, Px_Money) values (?, ?, '2019-01-01', "
               "'2019-01-05', ?)",
        { bid, name, units });
}

} // namespace

// m_today is a member, so it is set up before the first test and lasts until the last one. The
// expected dates from day() hold only while it is alive.
class FourModuleRulesTest : public QObject {
    Q_OBJECT

    FixedToday m_today { kToday };

private slots:
    // With a period of 10 the range runs from 2024-05-15 to 2024-05-25, both included. The
    // certificates one day before and one day after it must be missing.
    void review_lists_include_both_ends_of_the_period_and_only_their_own_review()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        db.execute("update baseset set alerzhen=10");
        addCertificate(db, "昨天", day(-1), QVariant());
        addCertificate(db, "今天", day(0), QVariant());
        addCertificate(db, "最后一天", day(10), QVariant());
        addCertificate(db, "过期后", day(11), QVariant());
        // Has no first review date, so it may appear only under index 1, the second review. Index
        // 2 finds nothing, as no certificate here has a third date.
        addCertificate(db, "第二次", QVariant(), day(5));
        const SubrecordModule& certificates = CertificateModule::descriptor();
        QCOMPARE(SubrecordQueries::duePeriod(db, certificates), 10);
        SubrecordQueries queries(certificates);
        QCOMPARE(names(db, queries.due(0, kToday, 10)), (QStringList { "今天", "最后一天" }));
        QCOMPARE(names(db, queries.due(1, kToday, 10)), QStringList { "第二次" });
        QCOMPARE(names(db, queries.due(2, kToday, 10)), QStringList {});
        // A period of 0 still covers today itself, since both ends count.
        QCOMPARE(names(db, queries.due(0, kToday, 0)), QStringList { "今天" });
    }

    void the_review_button_lists_through_its_menu_and_says_when_nothing_is_due()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        db.execute("update baseset set alerzhen=30");
        // Saved without review dates: never reminded of.
        SubrecordEntry entry;
        entry.bid = "001";
        entry.name = "张三";
        entry.values = { { "Z_Name", "无复审" }, { "Z_Fu1", "" }, { "Z_Fu2", "" }, { "Z_Fu3", "" }, { "Z_Fu4", "" } };
        // save returns a refusal or nothing, so the negation means the entry was stored. The
        // number and name must belong together for that.
        QVERIFY(!SubrecordStore(db, CertificateModule::descriptor()).save(entry));
        addCertificate(db, "第三次到期", QVariant(), QVariant());
        // addCertificate fills only the first two reviews, so the third is set afterwards. Day 30
        // is the last day of the 30-day period and still counts as due.
        db.execute("update zhengjian set Z_Fu3=? where Z_Name='第三次到期'", { day(30) });
        ScriptedMessages messages;
        DialogScript script;
        inModule(script, CertificateModule::descriptor(), [&](SubrecordListWindow& window) {
            auto* button = window.findChild<QToolButton*>("AlertBtn");
            QVERIFY(button);
            QCOMPARE(button->text(), QStringLiteral("复审提醒"));
            QCOMPARE(button->toolTip(), QStringLiteral("证件复审到期提醒"));
            QList<QAction*> items = button->menu()->actions();
            QCOMPARE(items.size(), 4);
            QStringList menu;
            for (QAction* item : items)
                menu << item->text();
            QCOMPARE(menu,
                (QStringList {
                    "第一次复审到期提醒", "第二次复审到期提醒", "第三次复审到期提醒", "第四次复审到期提醒" }));
            // Each item lists its own review. The first, second and fourth find nothing and show a
            // message; the third fills the list silently.
            for (QAction* item : items)
                item->trigger();
            // The last list shown stays until 刷新; the third found its one certificate.
            items[2]->trigger();
            QCOMPARE(column(window, "zhengjian.Z_Name"), QStringList { "第三次到期" });
            press(window, "RefreshBtn");
            // The refresh drops the reminder list and shows both certificates again, including the
            // one without review dates.
            QCOMPARE(column(window, "zhengjian.Z_Name").size(), 2);
        });
        QStringList texts;
        for (const auto& shown : messages.shown())
            texts << shown.text;
        QCOMPARE(texts,
            (QStringList { "没有即将到期的要第一次复审证件！", "没有即将到期的要第二次复审证件！",
                "没有即将到期的要第四次复审证件！" }));
    }

    void training_dates_default_to_the_last_thirty_days_and_stay_after_an_add()
    {
        TestProgramFolder folder;
        addStaff(folder.db(), "001", "张三", 0, "培训部", "2011-09-01");
        ScriptedMessages messages;
        DialogScript script;
        script.on("Tfrmpeixun_add", [&](QDialog& dialog) {
            // QCOMPARE leaves its function with a plain return on failure, which does not compile
            // in a lambda that must return a dialog result. The checks therefore sit in an inner
            // void lambda, and checked supplies the result.
            return checked(dialog, [&] {
                QCOMPARE(field(dialog, "Px_StartDate"), day(-30));
                QCOMPARE(field(dialog, "Px_EndDate"), day(0));
                QCOMPARE(field(dialog, "Px_MoneyEdt"), QStringLiteral("0"));
                // Entering the number is enough: department and employment date are filled in from
                // the employee's record.
                keyIn(dialog, "IDEdt", "001");
                QCOMPARE(field(dialog, "DeptEdt"), QStringLiteral("培训部"));
                QCOMPARE(field(dialog, "RbdwsjEdit"), QStringLiteral("2011-09-01"));
                keyIn(dialog, "Px_NameEdt", "安全培训");
                keyIn(dialog, "Px_StartDate", "2019-3-1");
                keyIn(dialog, "Px_EndDate", "2019-3-5");
                keyIn(dialog, "Px_MoneyEdt", "1.2.3");
                QCOMPARE(messages.lastText(), QStringLiteral("输入的不是货币型数据！请检查。"));
                // A stray letter is dropped and leaves 120.5, while the second decimal point above
                // makes the whole amount invalid and brings up the message.
                keyIn(dialog, "Px_MoneyEdt", "12a0.5");
                QCOMPARE(field(dialog, "Px_MoneyEdt"), QStringLiteral("120.5"));
                keyIn(dialog, "Px_ScoreEdt", "优秀");
                press(dialog, "SureBtn");
                QCOMPARE(messages.lastText(), QStringLiteral("日常培训资料录入成功！"));
                // The dialog stays open for the next entry after a successful add. Name, score and
                // cost are reset, but the dates are kept, so several people from one course can be
                // entered in a row.
                QCOMPARE(field(dialog, "Px_NameEdt"), QString());
                QCOMPARE(field(dialog, "Px_ScoreEdt"), QString());
                QCOMPARE(field(dialog, "Px_MoneyEdt"), QStringLiteral("0"));
                QCOMPARE(field(dialog, "Px_StartDate"), QStringLiteral("2019-03-01"));
                QCOMPARE(field(dialog, "Px_EndDate"), QStringLiteral("2019-03-05"));
            });
        });
        inModule(script, TrainingModule::descriptor(), [&](SubrecordListWindow& window) {
            press(window, "AddBtn");
            // 120.5 is stored as 120.5 × 10000 = 1205000. The footer turns the sum back and shows
            // at least two decimals, hence 120.50.
            QCOMPARE(column(window, "peixun.Px_Money"), QStringList { "1205000" });
            QCOMPARE(window.model()->footerText(window.model()->columnOf("peixun.Px_Money")), QStringLiteral("120.50"));
        });
    }

    void editing_training_shows_the_employee_and_the_shortest_cost()
    {
        TestProgramFolder folder;
        addStaff(folder.db(), "001", "张三", 0, "培训部", "2011-09-01");
        addTraining(folder.db(), "001", "安全培训", 1205000);
        ScriptedMessages messages;
        DialogScript script;
        script.on("Tfrmpeixun_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("日常培训信息修改"));
                QCOMPARE(field(dialog, "RbdwsjEdit"), QStringLiteral("2011-09-01"));
                QCOMPARE(field(dialog, "DeptEdt"), QStringLiteral("培训部"));
                // The edit field drops trailing zeros, unlike the footer, which would show the
                // same 1205000 as 120.50.
                QCOMPARE(field(dialog, "Px_MoneyEdt"), QStringLiteral("120.5"));
                QCOMPARE(field(dialog, "Px_StartDate"), QStringLiteral("2019-01-01"));
                press(dialog, "SureBtn");
            });
        });
        // No row is selected first: the only record is expected to be the current one when the
        // window opens.
        inModule(script, TrainingModule::descriptor(), [&](SubrecordListWindow& window) { press(window, "EditBtn"); });
        QCOMPARE(messages.lastText(), QStringLiteral("该人员的日常培训信息修改成功！"));
    }

    void the_training_sum_follows_the_shown_rows_after_a_search_and_a_sort()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        addStaff(db, "002", "李四");
        addTraining(db, "001", "甲", 4000000); // 400
        addTraining(db, "002", "乙", 5000000); // 500
        addTraining(db, "001", "丙", 12345); // 1.2345
        ScriptedMessages messages;
        DialogScript script;
        // The handler reads both variables by reference, so changing them between presses of
        // SearchBtn gives each search its own condition.
        QString comparison = ">=";
        QString typedCost = "500";
        script.on("Tfrmpeixun_search", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                auto* items = dialog.findChild<QComboBox*>("TiaoJianCmb");
                items->setCurrentIndex(items->findText("培训费用"));
                // Choosing the cost item swaps the free text field for the amount and its
                // comparison.
                QVERIFY(!dialog.findChild<QLineEdit*>("SearchStrEdt")->isVisibleTo(&dialog));
                QCOMPARE(field(dialog, "MoneyEdt"), QStringLiteral("0"));
                auto* compare = dialog.findChild<QComboBox*>("TsCmb");
                QCOMPARE(compare->currentText(), QStringLiteral("="));
                compare->setCurrentIndex(compare->findText(comparison));
                // An emptied amount goes back to 0 rather than staying blank.
                keyIn(dialog, "MoneyEdt", "");
                QCOMPARE(field(dialog, "MoneyEdt"), QStringLiteral("0"));
                keyIn(dialog, "MoneyEdt", typedCost);
                press(dialog, "SearchBtn");
            });
        });
        inModule(script, TrainingModule::descriptor(), [&](SubrecordListWindow& window) {
            GridModel* model = window.model();
            int cost = model->columnOf("peixun.Px_Money");
            // 400 + 500 + 1.2345, added without rounding, so all four decimals must survive.
            QCOMPARE(model->footerText(cost), QStringLiteral("901.2345"));
            model->toggleSortLevel(cost);
            // Ascending by amount: 1.2345, 400, 500. Sorting reorders the rows and must leave the
            // sum alone.
            QCOMPARE(column(window, "peixun.Px_Name"), (QStringList { "丙", "甲", "乙" }));
            QCOMPARE(model->footerText(cost), QStringLiteral("901.2345"));
            press(window, "SearchBtn");
            QCOMPARE(column(window, "peixun.Px_Name"), QStringList { "乙" });
            QCOMPARE(model->footerText(cost), QStringLiteral("500.00"));
            // Column 1 carries the row count in its footer, which must follow the search as the
            // sum does.
            QCOMPARE(model->footerText(1), QStringLiteral("1"));
            comparison = "<";
            typedCost = "1.2.3";
            press(window, "SearchBtn");
            // Refused on leaving the amount and again on 查询.
            QCOMPARE(messages.shown().size(), 2);
            QCOMPARE(messages.lastText(), QStringLiteral("输入的不是货币型数据！请检查。"));
            QCOMPARE(messages.shown().last().kind, MessageKind::Error);
            QCOMPARE(messages.shown().last().caption, QStringLiteral("提示"));
            // The comparison is still "<", so the record of exactly 400 is left out and only
            // 1.2345 remains.
            typedCost = "400";
            press(window, "SearchBtn");
            // Sorting again must keep the condition. If it went back to the full list, the footer
            // would read 901.2345 once more.
            model->toggleSortLevel(cost);
            model->toggleSortLevel(cost);
            QCOMPARE(column(window, "peixun.Px_Name"), QStringList { "丙" });
            QCOMPARE(model->footerText(cost), QStringLiteral("1.2345"));
        });
    }

    // The post date and the XiuYang date accept any wording, while the injury date and the SG date
    // must be real dates. Both kinds are typed here and then read back from the tables.
    void free_text_dates_stay_as_typed_and_true_dates_are_checked()
    {
        TestProgramFolder folder;
        addStaff(folder.db(), "001", "张三", 0, "车间", "2012-07-01");
        addStaff(folder.db(), "002", "李四", 1, "仓库", "2013-01-01");
        ScriptedMessages messages;
        DialogScript script;
        script.on("Tfrmgangwei_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                keyIn(dialog, "IDEdt", "001");
                QCOMPARE(field(dialog, "InDateEdt"), QStringLiteral("2012-07-01"));
                keyIn(dialog, "GangXinZhiEdt", "管理岗");
                keyIn(dialog, "GangDateEdt", "2008年3月起");
                // Counted before saving, so it shows that leaving the field with free text raised
                // no complaint.
                QCOMPARE(messages.shown().size(), 0);
                press(dialog, "SureBtn");
                QCOMPARE(messages.lastText(), QStringLiteral("岗位资料录入成功！"));
            });
        });
        script.on("Tfrmgongshang_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                // Former staff are found too.
                keyIn(dialog, "IDEdt", "002");
                QCOMPARE(field(dialog, "NameEdt"), QStringLiteral("李四"));
                QCOMPARE(field(dialog, "DeptEdt"), QStringLiteral("仓库"));
                QCOMPARE(field(dialog, "InDateEdt"), QStringLiteral("2013-01-01"));
                // A new number replaces the details of the employee found before, so the record is
                // saved for 001.
                keyIn(dialog, "IDEdt", "001");
                QCOMPARE(field(dialog, "DeptEdt"), QStringLiteral("车间"));
                // There is no month 13, so the date is refused. The next entry, 2019/3/1, is a
                // real date in another form and is rewritten as 2019-03-01.
                keyIn(dialog, "ShangDateEdt", "2019-13-01");
                QCOMPARE(messages.lastText(), QStringLiteral("请输入正确的日期格式！如：2008-08-08"));
                keyIn(dialog, "ShangDateEdt", "2019/3/1");
                QCOMPARE(field(dialog, "ShangDateEdt"), QStringLiteral("2019-03-01"));
                keyIn(dialog, "XiuYangDateEdt", "两周");
                keyIn(dialog, "SGDateEdt", "下月");
                QCOMPARE(messages.lastText(), QStringLiteral("请输入正确的日期格式！如：2008-08-08"));
                // A checked date may be left empty, and clearing the refused text lets the save go
                // through.
                keyIn(dialog, "SGDateEdt", "");
                press(dialog, "SureBtn");
                QCOMPARE(messages.lastText(), QStringLiteral("工伤情况资料录入成功！"));
            });
        });
        inModule(script, PostModule::descriptor(), [&](SubrecordListWindow& window) { press(window, "AddBtn"); });
        inModule(script, InjuryModule::descriptor(), [&](SubrecordListWindow& window) { press(window, "AddBtn"); });
        Database& db = folder.db();
        QCOMPARE(db.scalar("select G_Date from gangwei").toString(), QStringLiteral("2008年3月起"));
        // In SQL, joining text with null gives null, so coalesce keeps the other two dates
        // readable when SG_Date is null. The expected text ends in a bar because that last part is
        // empty.
        QCOMPARE(db.scalar("select Shang_Date || '|' || Xiuyang_Date || '|' || coalesce(SG_Date, '') from gongshang")
                     .toString(),
            QStringLiteral("2019-03-01|两周|"));
    }

    // Both modules refuse before writing anything. Posts use a message of their own, with 该 in
    // front, while injuries use the wording without it.
    void posts_say_their_own_mismatch_and_a_resigned_injured_employee_is_refused_on_saving()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        addStaff(db, "002", "李四", 1);
        SubrecordEntry post;
        post.bid = "001";
        post.name = "李四";
        post.values = { { "G_XinZhi", "管理岗" } };
        std::optional<Refusal> refusal = SubrecordStore(db, PostModule::descriptor()).save(post);
        QVERIFY(refusal);
        QCOMPARE(refusal->text, QStringLiteral("该编号与姓名不匹配，请检查！"));
        QCOMPARE(refusal->caption, QStringLiteral("错误"));
        // Number and name do match here, so the refusal comes from the employee having resigned,
        // although the text speaks of a mismatch. The injury dialog finds former staff by number,
        // which leaves this check to the save.
        SubrecordEntry injury;
        injury.bid = "002";
        injury.name = "李四";
        injury.values = { { "Shang_Date", "2019-03-01" } };
        QCOMPARE(SubrecordStore(db, InjuryModule::descriptor()).save(injury)->text,
            QStringLiteral("编号与姓名不匹配，请检查！"));
        // Counts cannot be negative, so a sum of 0 means that both tables are empty.
        QCOMPARE(
            db.scalar("select count(*) from gangwei").toInt() + db.scalar("select count(*) from gongshang").toInt(), 0);
    }

    void searching_injuries_then_editing_and_deleting_a_found_row()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        addStaff(db, "002", "李四");
        db.execute("insert into gongshang (BID, Shang_Date, Shang_Degree) values ('001', '2019-01-01', '轻伤')");
        db.execute("insert into gongshang (BID, Shang_Date, Shang_Degree) values ('002', '2019-02-01', '重伤')");
        db.execute("insert into gongshang (BID, Shang_Date, Shang_Degree) values ('001', '2019-03-01', '重伤')");
        // Injury details are sensitive as delivered; here the list shows the recovery in full.
        FieldClasses::set(db, ClassifiableFields::all(), "gongshang", "Hui_Degree", std::nullopt);
        ScriptedMessages messages;
        // Queued in advance, because the yes or no question of the delete appears while the button
        // press is still running.
        messages.answerNext(true);
        DialogScript script;
        script.on("Tfrmgongshang_search", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                auto* items = dialog.findChild<QComboBox*>("TiaoJianCmb");
                items->setCurrentIndex(items->findText("受伤程度"));
                dialog.findChild<QRadioButton*>("Opt2")->setChecked(true);
                type(dialog, "SearchStrEdt", "重伤");
                press(dialog, "SearchBtn");
            });
        });
        script.on("Tfrmgongshang_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                QCOMPARE(field(dialog, "NameEdt"), QStringLiteral("张三"));
                keyIn(dialog, "HuiFuDegreeEdt", "痊愈");
                press(dialog, "SureBtn");
            });
        });
        inModule(script, InjuryModule::descriptor(), [&](SubrecordListWindow& window) {
            press(window, "SearchBtn");
            // The two 重伤 records in the order they were added. 张三's 轻伤 record is filtered out.
            QCOMPARE(column(window, "baseinfo.Name"), (QStringList { "李四", "张三" }));
            // Row 1 of the found list is the third record in the table. Editing by table position
            // instead would change the wrong one.
            window.grid()->selectRow(1);
            press(window, "EditBtn");
            // The search result is still shown after the edit, with the new text in the edited row
            // only.
            QCOMPARE(column(window, "gongshang.Hui_Degree"), (QStringList { "", "痊愈" }));
            window.grid()->selectRow(0);
            press(window, "DeleteBtn");
            QCOMPARE(column(window, "baseinfo.Name"), QStringList { "张三" });
        });
        // The question is the second message, after the one from the edit. value(1) gives an empty
        // entry if it is missing, so the comparison fails instead of the test crashing.
        QCOMPARE(messages.shown().value(1).text, QStringLiteral("确实要删除〖李四〗的本条工伤记录吗？"));
        // Reads the table without the search condition: 李四's record is gone, and 张三's first one is
        // unchanged although it belongs to the same employee as the edited one.
        QCOMPARE(joinedRows(db,
                     "select Shang_Date || Shang_Degree || coalesce(Hui_Degree, '') from "
                     "gongshang order by id"),
            QStringLiteral("2019-01-01轻伤,2019-03-01重伤痊愈"));
    }
};

QTEST_MAIN(FourModuleRulesTest)
#include "tst_fourmodulerules.moc"
