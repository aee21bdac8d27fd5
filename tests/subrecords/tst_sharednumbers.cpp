/*
 * Checks that a staff number held by two people links a subrecord row to one person: the one still
 * employed or, when both have left, the one registered first. The tests put staff and subrecords
 * into the database of a TestProgramFolder, then read the outcome through a list window driven by
 * inModule, a bare GridModel or plain SQL. A join on the number alone would double rows, and with
 * them footers and start-up counts, so names, row counts and sums are compared. Staff go in before
 * the subrecords, and both before a window opens.
 */
#include "db/Database.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "main/StartupReminderCounts.h"
#include "privacy/FieldClasses.h"
#include "subrecords/CertificateModule.h"
#include "subrecords/ClassifiableFields.h"
#include "subrecords/ContractModule.h"
#include "subrecords/InjuryModule.h"
#include "subrecords/LeaveModule.h"
#include "subrecords/PartyFeeModule.h"
#include "subrecords/PostModule.h"
#include "subrecords/SalaryModule.h"
#include "subrecords/SubrecordModule.h"
#include "subrecords/SubrecordQueries.h"
#include "subrecords/TrainingModule.h"
#include "subrecords/ui/SubrecordListWindow.h"
#include "support/DialogScript.h"
#include "support/ListModuleDriver.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QSet>
#include <QtTest>

using namespace ListModuleDriver;

// An archive written before numbers were kept for good: 张三 left as 9001 and 李四 was
// registered as 9001 after him.
namespace {

using Descriptor = const SubrecordModule& (*)();

// The fourth argument marks 张三 as resigned (1) and 李四 as current (0). 张三 goes in first, so a
// lookup that simply took the first holder of 9001 would pick him and fail the tests. 9002 has a
// single holder and serves as the control.
void shareNumber(Database& db)
{
    addStaff(db, "9001", "张三", 1, "旧部门");
    addStaff(db, "9001", "李四", 0, "新部门");
    addStaff(db, "9002", "王五");
}

// A row of the module's table for the number; an amount of 60 where the module sums one.
void addRow(Database& db, const QString& table, const QString& moneyColumn, const QString& bid)
{
    // Table and column names cannot be bound as SQL parameters, so they are pasted into the text
    // and must come from a descriptor or a literal; the number is bound.
    if (moneyColumn.isEmpty())
        db.execute(QStringLiteral("insert into %1 (BID) values (?)").arg(table), { bid });
    else
        db.execute(QStringLiteral("insert into %1 (BID, %2) values (?, 600000)").arg(table, moneyColumn), { bid });
}

QString footer(SubrecordListWindow& window, const QString& field)
{
    return window.model()->footerText(window.model()->columnOf(field));
}

// Counts what a source yields without opening a window. The model loads page by page and its
// rowCount covers just the loaded rows, so fetchAll has to run first.
int rowCount(Database& db, const GridSource& source)
{
    GridModel model(db);
    model.setColumns({ { "baseinfo.Name", "姓名", 80 } });
    model.setSource(source);
    model.fetchAll();
    return model.rowCount();
}

} // namespace

class SharedNumbersTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with the test by the _data suffix, runs it first and then calls the
    // test once per row. An empty money column skips the sum check.
    void every_list_shows_each_row_once_on_the_current_record_data()
    {
        QTest::addColumn<void*>("module");
        QTest::addColumn<QString>("moneyColumn");
        // The descriptor function travels as void* because the column is declared with that type;
        // the test must cast it back to exactly Descriptor before calling it.
        auto row = [](const char* name, Descriptor module, const char* money) {
            QTest::newRow(name) << reinterpret_cast<void*>(module) << QString::fromLatin1(money);
        };
        row("contracts", &ContractModule::descriptor, "");
        row("leave", &LeaveModule::descriptor, "");
        row("salary", &SalaryModule::descriptor, "");
        row("party fees", &PartyFeeModule::descriptor, "JF_Money");
        row("certificates", &CertificateModule::descriptor, "");
        row("training", &TrainingModule::descriptor, "Px_Money");
        row("posts", &PostModule::descriptor, "");
        row("injuries", &InjuryModule::descriptor, "");
    }

    void every_list_shows_each_row_once_on_the_current_record()
    {
        QFETCH(void*, module);
        QFETCH(QString, moneyColumn);
        const SubrecordModule& m = reinterpret_cast<Descriptor>(module)();
        TestProgramFolder folder;
        Database& db = folder.db();
        shareNumber(db);
        // The footer sums amounts of an ordinary field (a sensitive one's sum is masked).
        if (!moneyColumn.isEmpty())
            FieldClasses::set(db, ClassifiableFields::all(), m.table, moneyColumn, std::nullopt);
        // Joined on the number alone, each 9001 row would match both men: 2 x 2 + 1 = 5 rows and a
        // sum of 300.00. Linked properly there are 3 rows and 3 x 60.00 = 180.00.
        addRow(db, m.table, moneyColumn, "9001");
        addRow(db, m.table, moneyColumn, "9002");
        addRow(db, m.table, moneyColumn, "9001");
        ScriptedMessages messages;
        DialogScript script;
        inModule(script, m, [&](SubrecordListWindow& window) {
            QCOMPARE(column(window, "baseinfo.Name"), (QStringList { "李四", "王五", "李四" }));
            QCOMPARE(footer(window, "baseinfo.Name"), QStringLiteral("3"));
            if (!moneyColumn.isEmpty())
                QCOMPARE(footer(window, m.table + "." + moneyColumn), QStringLiteral("180.00"));
            // A search by name finds the rows of the record they are linked to, once each.
            SearchRequest byName;
            byName.item = 1; // 姓名
            byName.exact = true;
            // 张三 holds 9001 as well, but its rows are linked to 李四, so his name must find nothing.
            byName.text = "张三";
            window.model()->setSource(SubrecordQueries(m).search(byName));
            QCOMPARE(window.model()->rowCount(), 0);
            byName.text = "李四";
            window.model()->setSource(SubrecordQueries(m).search(byName));
            QCOMPARE(footer(window, "baseinfo.Name"), QStringLiteral("2"));
        });
        // Checked after the window is done with, so a message box raised at any point of opening,
        // searching or closing fails the test.
        QVERIFY(messages.shown().isEmpty());
    }

    void a_number_only_resigned_staff_hold_links_to_the_earliest_record()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "9001", "张三", 1);
        addStaff(db, "9001", "赵六", 1);
        db.execute("insert into ldht (BID) values ('9001')");
        ScriptedMessages messages;
        DialogScript script;
        inModule(script, ContractModule::descriptor(),
            [&](SubrecordListWindow& window) { QCOMPARE(column(window, "baseinfo.Name"), QStringList { "张三" }); });
    }

    void a_page_boundary_neither_drops_nor_repeats_a_row()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        shareNumber(db);
        // More than one page, with a partly filled last page, so that the rows cross a page
        // boundary.
        const int rows = GridModel::kPageSize + 11;
        // EndDate holds the loop index as text. It is never parsed as a date here; it gives each
        // row a distinct mark by which a repeat can be recognised.
        for (int i = 0; i < rows; ++i)
            db.execute(
                "insert into ldht (BID, EndDate) values (?, ?)", { i % 2 ? "9001" : "9002", QString::number(i) });
        ScriptedMessages messages;
        DialogScript script;
        inModule(script, ContractModule::descriptor(), [&](SubrecordListWindow& window) {
            // Just the first page is loaded at this point; column() has to bring in the rest for
            // the next check to hold.
            QCOMPARE(window.model()->rowCount(), GridModel::kPageSize);
            QStringList ends = column(window, "ldht.EndDate");
            QCOMPARE(ends.size(), rows);
            // The size alone would miss one row lost and another shown twice; the set of distinct
            // marks would then be smaller.
            QCOMPARE(QSet<QString>(ends.begin(), ends.end()).size(), rows);
            QCOMPARE(footer(window, "baseinfo.Name"), QString::number(rows));
        });
    }

    void the_start_up_counts_equal_the_due_lists()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        shareNumber(db);
        QDate today(2026, 12, 14);
        // With today at 12-14 and 3 days ahead, this leave returns within the period and the next
        // one is overdue; both are still 未销假, so two are counted. The third is 已销假 and drops out.
        db.execute(
            "insert into qingjia (BID, Qjrq, Qjts, Xjrq, Zt) values ('9001', '2026-12-10', 5, '2026-12-15', '未销假')");
        db.execute(
            "insert into qingjia (BID, Qjrq, Qjts, Xjrq, Zt) values ('9001', '2026-12-01', 5, '2026-12-06', '未销假')");
        db.execute(
            "insert into qingjia (BID, Qjrq, Qjts, Xjrq, Zt) values ('9002', '2026-12-01', 5, '2026-12-06', '已销假')");
        // One contract can be due in two lists: EndDate puts it in list 0 and End2 in list 2. The
        // 30 days end on 2027-01-13, so the contract ending 2027-02-01 is in neither.
        db.execute("insert into ldht (BID, EndDate, End2) values ('9001', '2026-12-20', '2026-12-21')");
        db.execute("insert into ldht (BID, EndDate) values ('9002', '2027-02-01')");
        db.execute("insert into ldht (BID, EndDate) values ('8888', '2026-12-20')"); // nobody's number

        const SubrecordModule& leave = LeaveModule::descriptor();
        QCOMPARE(StartupReminderCounts::leaveReturns(db, today, 3), 2);
        QCOMPARE(rowCount(db, SubrecordQueries(leave).due(0, today, 3)), 2);

        const SubrecordModule& contracts = ContractModule::descriptor();
        std::array<int, 6> counts = StartupReminderCounts::contracts(db, today, 30);
        QCOMPARE(counts[0], 1);
        QCOMPARE(counts[2], 1);
        // The index into counts is the list number passed to due(), so the lists expected to be
        // empty are compared as well.
        for (int list = 0; list < 6; ++list)
            QCOMPARE(rowCount(db, SubrecordQueries(contracts).due(list, today, 30)), counts[size_t(list)]);
    }

    void party_fee_running_values_go_to_the_current_record_only()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        shareNumber(db);
        FieldClasses::set(db, ClassifiableFields::all(), "dfgl", "JF_Money", std::nullopt); // the footer sums it
        ScriptedMessages messages;
        DialogScript script;
        // The handler must be registered before AddBtn is pressed, since it does the typing once
        // the dialog is open.
        script.on("Tfrmdangfeimanage_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                keyIn(dialog, "IDEdt", "9001");
                QCOMPARE(field(dialog, "NameEdt"), QStringLiteral("李四"));
                keyIn(dialog, "StartDateEdt", "2026-01-01");
                keyIn(dialog, "EndDateEdt", "2026-06-30");
                keyIn(dialog, "JfjeEdt", "60");
                press(dialog, "SureBtn");
                QCOMPARE(messages.lastText(), QStringLiteral("该人员的党费信息录入成功！"));
            });
        });
        inModule(script, PartyFeeModule::descriptor(), [&](SubrecordListWindow& window) {
            press(window, "AddBtn");
            QCOMPARE(column(window, "baseinfo.Name"), QStringList { "李四" });
            QCOMPARE(footer(window, "dfgl.JF_Money"), QStringLiteral("60.00"));
        });
        // Reads by name because both men share the number. A null shows as '-', so "- 0" means no
        // date and a count of zero, untouched by the saved fee.
        auto running = [&](const char* name) {
            return db
                .scalar(
                    "select coalesce(df_scjfsj, '-') || ' ' || coalesce(cast(df_ljjfcs as text), '-') from baseinfo "
                    "where Name=?",
                    { QString::fromUtf8(name) })
                .toString();
        };
        QCOMPARE(running("李四"), QStringLiteral("2026-01-01 1"));
        QCOMPARE(running("张三"), QStringLiteral("- 0"));
    }
};

QTEST_MAIN(SharedNumbersTest)
#include "tst_sharednumbers.moc"
