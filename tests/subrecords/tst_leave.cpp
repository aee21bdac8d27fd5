/*
 * Tests the leave module at two levels: directly through SubrecordStore and SubrecordQueries, and
 * through the list window with scripted dialogs. Both paths end in the qingjia table, which the
 * tests read back with plain SQL. Three rules run through them: a person has at most one open
 * leave, an added leave ends at start plus days, and signing back closes it. Staff must be added
 * first, because a save is refused unless number and name match a serving employee. Dialog
 * handlers must be registered before the button that opens the dialog is pressed.
 */
#include "access/Rights.h"
#include "db/Database.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "main/StartupReminderCounts.h"
#include "records/FieldCaptions.h"
#include "subrecords/LeaveModule.h"
#include "subrecords/SubrecordModule.h"
#include "subrecords/SubrecordQueries.h"
#include "subrecords/SubrecordStore.h"
#include "subrecords/ui/SubrecordListWindow.h"
#include "support/DialogScript.h"
#include "support/ListModuleDriver.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

using namespace ListModuleDriver;

namespace {

const SubrecordModule& leave()
{
    return LeaveModule::descriptor();
}

// Inserts by SQL and so passes by the store: no check runs and no end date is worked out. A test
// can thus give one person several open leaves, but the caller must pass an end that fits start
// and days.
qint64 addLeave(Database& db, const QString& bid, const QString& start, int days, const QString& end,
    const QString& state = QStringLiteral("未销假"))
{
    db.execute("insert into qingjia (BID, Qjrq, Qjts, Yuanyin, Xjrq, Zt) values (?, ?, ?, '病假', ?, ?)",
        { bid, start, days, end, state });
    // Must be read before another insert runs on this connection, or it names the wrong row.
    return db.lastInsertId();
}

// Tests change these values by position, so their order matters: 2 is the reason, 4 the end, 5 the
// state. The state 已销假 is the opposite of what an add stores. The end fits three days from
// 2019-03-01; with another count it is out of step.
SubrecordEntry newLeave(const QString& bid, const QString& name, int days, const QString& reason = "事假")
{
    SubrecordEntry entry;
    entry.bid = bid;
    entry.name = name;
    entry.values = { { "Qjrq", "2019-03-01" }, { "Qjts", QString::number(days) }, { "Yuanyin", reason },
        { "Pizhunren", "" }, { "Xjrq", "2019-03-04" }, { "Zt", "已销假" } };
    return entry;
}

// Returns the ids in row order, so a comparison covers both which rows match and how they are
// sorted. fetchAll comes before the loop so that rowCount covers the whole result.
QStringList listed(Database& db, const GridSource& source)
{
    GridModel model(db);
    model.setColumns({ { "qingjia.id", "id", 40 } });
    model.setSource(source);
    model.fetchAll();
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.value(row, "qingjia.id").toString();
    return ids;
}

} // namespace

// QtTest runs the private slots in order of declaration. The class keeps no state, so a test can
// also be run alone.
class LeaveTest : public QObject {
    Q_OBJECT

private slots:
    // Several rows break a later rule too, so the message shows which check comes first: number,
    // then reason, then days, then the match of number and name.
    void saving_checks_in_order_data()
    {
        QTest::addColumn<QString>("bid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no number") << ""
                                   << "" << 0 << ""
                                   << "请填写编号！"
                                   << "IDEdt";
        QTest::newRow("no reason before days") << "001"
                                               << "张三" << 0 << ""
                                               << "请填写请假原因！"
                                               << "QjyuanyinEdt";
        // 001 belongs to 张三, so the name is wrong as well, but the days are reported.
        QTest::newRow("zero days before the name") << "001"
                                                   << "李四" << 0 << "事假"
                                                   << "请假天数不能为：0！"
                                                   << "QjtsEdt";
        QTest::newRow("mismatch") << "001"
                                  << "李四" << 2 << "事假"
                                  << "编号与姓名不匹配，请检查！"
                                  << "IDEdt";
        // Number and name do agree here. The employee is added as resigned, which gets the same
        // answer as a mismatch.
        QTest::newRow("resigned") << "009"
                                  << "钱九" << 2 << "事假"
                                  << "编号与姓名不匹配，请检查！"
                                  << "IDEdt";
        // The leave the test inserts for 002 ended on 2019-01-04 but was not signed back. The
        // state counts here, not the date.
        QTest::newRow("open leave") << "002"
                                    << "李四" << 2 << "事假"
                                    << "该人员已经请假，还未销假，不能再次请假！"
                                    << "IDEdt";
    }

    void saving_checks_in_order()
    {
        QFETCH(QString, bid);
        QFETCH(QString, name);
        QFETCH(int, days);
        QFETCH(QString, reason);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestProgramFolder folder;
        addStaff(folder.db(), "001", "张三");
        addStaff(folder.db(), "002", "李四");
        addStaff(folder.db(), "009", "钱九", 1);
        addLeave(folder.db(), "002", "2019-01-01", 3, "2019-01-04");
        SubrecordEntry entry = newLeave(bid, name, days, reason);
        std::optional<Refusal> refusal = SubrecordStore(folder.db(), leave()).save(entry);
        QVERIFY(refusal);
        QCOMPARE(refusal->text, message);
        QCOMPARE(refusal->focus, focus);
        QCOMPARE(folder.db().scalar("select count(*) from qingjia").toInt(), 1);
    }

    // The rule holds for a new entry and for an edit. An edit must leave its own row out of the
    // search for an open leave, or an open leave could not be corrected.
    void a_new_leave_is_open_and_at_most_one_is_open_through_add_and_edit()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        SubrecordStore store(db, leave());
        SubrecordEntry first = newLeave("001", "张三", 3);
        QVERIFY(!store.save(first));
        // Whatever the state list shows, an added leave is open.
        QCOMPARE(db.scalar("select Zt from qingjia where id=?", { first.id }).toString(), QStringLiteral("未销假"));
        SubrecordEntry second = newLeave("001", "张三", 2);
        QVERIFY(store.save(second));

        db.execute("update qingjia set Zt='已销假' where id=?", { first.id });
        QVERIFY(!store.save(second));
        // Editing the first back to open while the second is open is refused.
        std::optional<SubrecordEntry> edit = store.read(first.id);
        QVERIFY(edit);
        QCOMPARE(edit->value("Zt"), QStringLiteral("已销假"));
        // An edit stores the state it is given, unlike an add, so the check for a second open
        // leave has to run here too.
        edit->values[5].second = "未销假";
        QCOMPARE(store.save(*edit)->text, QStringLiteral("该人员已经请假，还未销假，不能再次请假！"));
        // Editing the open one itself is no second leave.
        std::optional<SubrecordEntry> open = store.read(second.id);
        open->values[2].second = "年假";
        QVERIFY(!store.save(*open));
        QCOMPARE(db.scalar("select count(*) from qingjia where Zt='未销假'").toInt(), 1);
    }

    // Open leaves are listed when they end at most three days after today, with no lower limit.
    // With today 2026-12-14 the limit is 2026-12-17, so day(3) is in, day(4) is out and day(-1) is
    // in as overdue.
    void the_return_reminder_lists_open_leaves_ending_within_the_period_or_overdue()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        QDate today(2026, 12, 14);
        auto day = [&](int offset) { return today.addDays(offset).toString("yyyy-MM-dd"); };
        qint64 overdue = addLeave(db, "001", day(-5), 4, day(-1));
        qint64 first = addLeave(db, "001", day(-3), 3, day(0));
        qint64 last = addLeave(db, "001", day(-1), 4, day(3));
        qint64 beyond = addLeave(db, "001", day(-1), 5, day(4));
        // Its end, 2026-12-15, lies inside the period, so it is the state that keeps it out.
        qint64 closed = addLeave(db, "001", day(-1), 2, day(1), "已销假");
        qint64 closedLongAgo = addLeave(db, "001", day(-30), 2, day(-28), "已销假");
        Q_UNUSED(beyond)
        Q_UNUSED(closed)
        Q_UNUSED(closedLongAgo)
        QCOMPARE(SubrecordQueries::duePeriod(db, leave()), 3);
        GridSource due = SubrecordQueries(leave()).due(0, today, 3);
        QCOMPARE(
            listed(db, due), (QStringList { QString::number(overdue), QString::number(first), QString::number(last) }));
        GridModel model(db);
        model.setColumns(leave().gridColumns(FieldCaptions::defaults()));
        model.setSource(due);
        // 已超期 is put in by the reminder's source and is not stored. Row 1 ends today and is not
        // overdue yet.
        QCOMPARE(model.value(0, "qingjia.Zt").toString(), QStringLiteral("已超期"));
        QCOMPARE(model.value(1, "qingjia.Zt").toString(), QStringLiteral("未销假"));
        QCOMPARE(model.value(0, "qingjia.Xjrq").toString(), day(-1));
        QCOMPARE(model.totalRowCount(), 3);
        // A row read again after an edit keeps its mark.
        model.reloadRow(overdue);
        QCOMPARE(model.value(0, "qingjia.Zt").toString(), QStringLiteral("已超期"));
        // The full list shows what is stored.
        model.setSource(SubrecordQueries(leave()).listing());
        QCOMPARE(model.value(0, "qingjia.Zt").toString(), QStringLiteral("未销假"));
        // The startup count has to agree with the list for the same day and period.
        QCOMPARE(StartupReminderCounts::leaveReturns(db, today, 3), 3);
    }

    // Uses single key presses because the end date has to follow while the cursor is still in the
    // field. Working it out on leaving the field would be too late for this test.
    void the_end_follows_start_and_days_as_they_are_typed_and_is_saved_right_at_once()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        ScriptedMessages messages;
        DialogScript script;
        script.on("Tfrmqingjia_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                dialog.show();
                // Focus and the Alt shortcut need an active window; without the wait the keys
                // could be lost.
                QVERIFY(QTest::qWaitForWindowActive(&dialog));
                keyIn(dialog, "IDEdt", "001");
                keyIn(dialog, "QjyuanyinEdt", "探亲");
                keyIn(dialog, "QJDate", "2019-03-01");
                // Typed without leaving the field: the end date follows at each key.
                auto* days = dialog.findChild<QLineEdit*>("QjtsEdt");
                days->setFocus();
                days->selectAll();
                QTest::keyClicks(days, "3");
                QCOMPARE(field(dialog, "XJDate"), QStringLiteral("2019-03-04"));
                QTest::keyClick(days, Qt::Key_1);
                QCOMPARE(field(dialog, "XJDate"), QStringLiteral("2019-04-01")); // 31 days
                // Takes the count from 31 back to 3, the value that is saved.
                QTest::keyClick(days, Qt::Key_Backspace);
                auto* start = dialog.findChild<QLineEdit*>("QJDate");
                start->setFocus();
                start->selectAll();
                QTest::keyClicks(start, "2019-04-01");
                QCOMPARE(field(dialog, "XJDate"), QStringLiteral("2019-04-04"));
                // Saves by shortcut with the cursor still in the start field, so no change of
                // focus can put the dates right first.
                QTest::keyClick(start, Qt::Key_O, Qt::AltModifier);
                QTRY_COMPARE(messages.lastText(), QStringLiteral("请假信息资料录入成功！"));
            });
        });
        inModule(script, leave(), [&](SubrecordListWindow& window) { press(window, "QingJiaBtn"); });
        QCOMPARE(db.scalar("select Qjrq || ' ' || Qjts || ' ' || Xjrq from qingjia").toString(),
            QStringLiteral("2019-04-01 3 2019-04-04"));
    }

    // On an add the store works out the end itself: 2019-03-01 plus 3 days is 2019-03-04, whatever
    // the entry holds. On an edit it keeps the end it is given, even one that does not fit the
    // days.
    void saving_works_out_an_end_the_clerk_cannot_edit()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        SubrecordEntry entry = newLeave("001", "张三", 3);
        entry.values[4].second = "2019-03-01"; // the dialog had not caught up yet
        QVERIFY(!SubrecordStore(db, leave()).save(entry));
        QCOMPARE(db.scalar("select Xjrq from qingjia").toString(), QStringLiteral("2019-03-04"));
        // Editing, where the clerk sets the end himself, keeps his.
        std::optional<SubrecordEntry> edit = SubrecordStore(db, leave()).read(entry.id);
        edit->values[4].second = "2019-03-02";
        QVERIFY(!SubrecordStore(db, leave()).save(*edit));
        QCOMPARE(db.scalar("select Xjrq from qingjia").toString(), QStringLiteral("2019-03-02"));
    }

    // The days must be compared as numbers. As text, "12" sorts before "3", and the twelve-day
    // leave would be lost from the result.
    void searching_days_compares_as_a_number()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        qint64 two = addLeave(db, "001", "2019-01-01", 2, "2019-01-03", "已销假");
        qint64 three = addLeave(db, "001", "2019-02-01", 3, "2019-02-04", "已销假");
        qint64 twelve = addLeave(db, "001", "2019-03-01", 12, "2019-03-13");
        Q_UNUSED(two)
        SearchRequest request;
        // Items go by their position in the module's search list, so inserting one there shifts
        // these numbers.
        request.item = 4; // 请假天数
        request.comparison = ">=";
        request.text = "3";
        QCOMPARE(listed(db, SubrecordQueries(leave()).search(request)),
            (QStringList { QString::number(three), QString::number(twelve) }));
        request.item = 8; // 是否销假
        request.text = "未销假";
        QCOMPARE(listed(db, SubrecordQueries(leave()).search(request)), QStringList { QString::number(twelve) });
    }

    // Covers the dialog around a save: state and end are locked, name and department are filled in
    // from the number, and the fields are made ready for the next entry.
    void adding_in_the_window_derives_the_end_and_stays_open()
    {
        TestProgramFolder folder;
        addStaff(folder.db(), "001", "张三", 0, "财务科");
        ScriptedMessages messages;
        DialogScript script;
        script.on("Tfrmqingjia_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("请假信息录入"));
                auto* state = dialog.findChild<QComboBox*>("IsXiaJiaCmb");
                QCOMPARE(state->currentText(), QStringLiteral("未销假"));
                QVERIFY(!state->isEnabled());
                QVERIFY(!dialog.findChild<QWidget*>("XJDate")->isEnabled());
                keyIn(dialog, "IDEdt", "001");
                QCOMPARE(field(dialog, "NameEdt"), QStringLiteral("张三"));
                QCOMPARE(field(dialog, "DeptEdt"), QStringLiteral("财务科"));
                keyIn(dialog, "QJDate", "2019-3-1");
                // The minus sign and the letter are dropped, so typing cannot give a negative
                // count.
                keyIn(dialog, "QjtsEdt", "-3x");
                QCOMPARE(field(dialog, "QjtsEdt"), QStringLiteral("3"));
                QCOMPARE(field(dialog, "XJDate"), QStringLiteral("2019-03-04"));
                keyIn(dialog, "QjyuanyinEdt", "探亲");
                press(dialog, "SureBtn");
                QCOMPARE(messages.lastText(), QStringLiteral("请假信息资料录入成功！"));
                // Number and days are reset for the next person, while the start date stays, in
                // its long form.
                QCOMPARE(field(dialog, "IDEdt"), QString());
                QCOMPARE(field(dialog, "QjtsEdt"), QStringLiteral("0"));
                QCOMPARE(field(dialog, "QJDate"), QStringLiteral("2019-03-01"));
            });
        });
        inModule(script, leave(), [&](SubrecordListWindow& window) {
            press(window, "QingJiaBtn");
            QCOMPARE(column(window, "qingjia.Xjrq"), QStringList { "2019-03-04" });
            QCOMPARE(column(window, "qingjia.Zt"), QStringList { "未销假" });
        });
    }

    // The command follows the current row: off for a signed-back leave, on for an open one. Saving
    // writes days and end and also sets the state to 已销假; the reason stays as it was.
    void signing_back_follows_the_current_row_and_changes_only_days_and_end()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        addStaff(db, "002", "李四");
        addLeave(db, "001", "2019-01-01", 3, "2019-01-04", "已销假");
        qint64 open = addLeave(db, "002", "2019-02-01", 3, "2019-02-04");
        ScriptedMessages messages;
        DialogScript script;
        script.on("Tfrmqingjia_xiaojia", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("销假"));
                QCOMPARE(dialog.findChild<QComboBox*>("IsXiaJiaCmb")->currentText(), QStringLiteral("已销假"));
                QVERIFY(!dialog.findChild<QWidget*>("QjyuanyinEdt")->isEnabled());
                QVERIFY(!dialog.findChild<QWidget*>("QJDate")->isEnabled());
                // A refused save leaves the dialog open, so the count can be corrected and saved
                // in the same run.
                keyIn(dialog, "QjtsEdt", "0");
                press(dialog, "SureBtn");
                QCOMPARE(messages.lastText(), QStringLiteral("请假天数不能为：0！"));
                keyIn(dialog, "QjtsEdt", "5");
                QCOMPARE(field(dialog, "XJDate"), QStringLiteral("2019-02-06"));
                press(dialog, "SureBtn");
                QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
            });
        });
        inModule(script, leave(), [&](SubrecordListWindow& window) {
            window.show();
            auto* button = window.findChild<QAbstractButton*>("XiaojiaBtn");
            QTableView* view = window.grid()->view();
            view->setFocus();
            // Row 0 is the signed-back leave, row 1 the open one. Moving on by key shows that the
            // button follows the current row without a click.
            view->setCurrentIndex(view->model()->index(0, 1));
            QVERIFY(!button->isEnabled());
            QTest::keyClick(view, Qt::Key_Down);
            QCOMPARE(window.grid()->currentRow(), 1);
            QVERIFY(button->isEnabled());
            press(window, "XiaojiaBtn");
            // The signed-back row stays listed and the command is now off for it.
            QCOMPARE(column(window, "qingjia.Zt"), (QStringList { "已销假", "已销假" }));
            QVERIFY(!button->isEnabled());
            window.hide();
        });
        QCOMPARE(
            db.scalar("select Qjts || ' ' || Xjrq || ' ' || Zt || ' ' || Yuanyin from qingjia where id=?", { open })
                .toString(),
            QStringLiteral("5 2019-02-06 已销假 病假"));
    }

    // The leave is open, so its state would allow signing back; the refusal comes from the
    // operator's right alone.
    void signing_back_needs_its_right()
    {
        TestProgramFolder folder;
        addStaff(folder.db(), "001", "张三");
        addLeave(folder.db(), "001", "2019-02-01", 3, "2019-02-04");
        folder.db().execute("update operator set qingjia_xiaojia=0 where username='管理员'");
        ScriptedMessages messages;
        DialogScript script;
        inModule(script, leave(), [&](SubrecordListWindow& window) { press(window, "XiaojiaBtn"); });
        // The list window is the one dialog or window opened, so the right is checked before the
        // sign-back dialog appears and not at its save.
        QCOMPARE(script.opened(), QStringList { "Tfrmqingjia" });
        QCOMPARE(messages.lastText(), kNoRightMessage);
    }
};

QTEST_MAIN(LeaveTest)
#include "tst_leave.moc"
