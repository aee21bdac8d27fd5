/*
 * Tests the salary and party fee modules, where exact amounts and values derived from other
 * records matter. Salary tests follow an amount from typed text to an integer in the database and
 * on to sums, masked display and full output. Party fee tests follow two running values on the
 * employee's row, the last payment date and the payment count, which the store updates when
 * payments are added, edited or deleted. These values are then offered to the next payment, so
 * each payment records the state before it. Some tests call the store directly, others go through
 * the windows.
 */
#include "db/Database.h"
#include "db/DbError.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "privacy/FieldClasses.h"
#include "subrecords/ClassifiableFields.h"
#include "subrecords/PartyFeeModule.h"
#include "subrecords/SalaryModule.h"
#include "subrecords/SubrecordModule.h"
#include "subrecords/SubrecordStore.h"
#include "subrecords/ui/SubrecordListWindow.h"
#include "support/DialogScript.h"
#include "support/ListModuleDriver.h"
#include "support/RefusedWrites.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

using namespace ListModuleDriver;

namespace {

// Makes a salary record for employee 001 with all twelve months filled. Just the third month
// varies, so a refusal can be traced to Gz3 and a sum over that column has known parts.
SubrecordEntry salary(const QString& march)
{
    SubrecordEntry entry;
    entry.bid = "001";
    entry.name = "张三";
    for (int n = 1; n <= 12; ++n)
        entry.values.append({ QStringLiteral("Gz%1").arg(n), n == 3 ? march : QStringLiteral("0") });
    return entry;
}

// The previous date and the count are the employee's running values before this payment, as the
// add dialog would offer them. The start date is at position 0, where tests change it later.
SubrecordEntry payment(const QString& start, const QString& amount, const QString& previous, const QString& count)
{
    SubrecordEntry entry;
    entry.bid = "001";
    entry.name = "张三";
    // The end date is far ahead and the same for each payment, so differences in the result come
    // from the start date and the count.
    entry.values = { { "JF_StartDate", start }, { "JF_EndDate", "2030-12-31" }, { "JF_Money", amount },
        { "Pre_Jfsj", previous }, { "Ljjfcs", count }, { "Bz", "" } };
    return entry;
}

QString runningValues(Database& db)
{
    // Joins both values as "date count", for instance "2019-07-01 2". A null would make the whole
    // SQL concatenation null, so coalesce() turns a missing value into "-".
    return db
        .scalar("select coalesce(df_scjfsj, '-') || ' ' || coalesce(cast(df_ljjfcs as text), '-') from baseinfo where "
                "BID='001'")
        .toString();
}

} // namespace

class SalaryPartyFeeTest : public QObject {
    Q_OBJECT

private slots:
    // A null stored value marks a text that must be refused. Accepted amounts are counted in
    // ten-thousandths, so "0.1234" is stored as 1234.
    void salary_amounts_are_exact_or_refused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("whole") << "3500" << QVariant(qint64(35000000));
        QTest::newRow("decimal") << "1234.5" << QVariant(qint64(12345000));
        QTest::newRow("four decimals") << "0.1234" << QVariant(qint64(1234));
        QTest::newRow("empty is 0") << "" << QVariant(qint64(0));
        QTest::newRow("five decimals") << "1.23456" << QVariant();
        QTest::newRow("two points") << "1.2.3" << QVariant();
        QTest::newRow("letters") << "abc" << QVariant();
    }

    // One test covers both outcomes, and the refused branch returns early because there is no
    // stored amount to look at.
    void salary_amounts_are_exact_or_refused()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        TestProgramFolder folder;
        addStaff(folder.db(), "001", "张三");
        SubrecordEntry entry = salary(typed);
        std::optional<Refusal> refusal = SubrecordStore(folder.db(), SalaryModule::descriptor()).save(entry);
        if (stored.isNull()) {
            QVERIFY(refusal);
            QCOMPARE(refusal->text, QStringLiteral("输入的不是货币型数据！请检查。"));
            // The focus must go to the month holding the bad text, not to the first amount field.
            QCOMPARE(refusal->focus, QStringLiteral("Gz3Edt"));
            // One bad month blocks the whole record; no row with the other eleven months may be
            // left behind.
            QCOMPARE(folder.db().scalar("select count(*) from gongzi").toInt(), 0);
            return;
        }
        QVERIFY(!refusal);
        QVariant march = folder.db().scalar("select Gz3 from gongzi");
        // Checks the column's type as well as its value, since a floating-point column could hold
        // the same amount and still give inexact sums.
        QCOMPARE(march.typeId(), int(QMetaType::LongLong));
        QCOMPARE(march.toLongLong(), stored.toLongLong());
    }

    void salary_sums_are_exact_and_edits_show_the_shortest_form()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        SubrecordStore store(db, SalaryModule::descriptor());
        for (const char* amount : { "0.1", "0.2", "1234.5" }) {
            SubrecordEntry entry = salary(amount);
            QVERIFY(!store.save(entry));
        }
        // 0.1 + 0.2 + 1234.5 is stored as 1000 + 2000 + 12345000 = 12348000. Binary fractions
        // could not hold 0.1 or 0.2 exactly.
        QCOMPARE(db.scalar("select sum(Gz3) from gongzi").toLongLong(), qint64(12348000));
        // The table was empty, so the third record saved has id 3, the one with 1234.5. For
        // editing, the amount comes back without padding zeros.
        std::optional<SubrecordEntry> edit = store.read(3);
        QVERIFY(edit);
        QCOMPARE(edit->value("Gz3"), QStringLiteral("1234.5"));
        QCOMPARE(edit->value("Gz1"), QStringLiteral("0"));
    }

    // Checks what the dialog does to amounts while they are typed, then how the saved ones appear
    // in the list.
    void the_salary_dialog_takes_amounts_as_typed()
    {
        TestProgramFolder folder;
        // The department and the entry date are given here because the dialog must fill them in
        // once the number is entered.
        addStaff(folder.db(), "001", "张三", 0, "财务科", "2011-09-01");
        ScriptedMessages messages;
        DialogScript script;
        script.on("Tfrmgongzi_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                QCOMPARE(field(dialog, "Gz12Edt"), QStringLiteral("0"));
                keyIn(dialog, "IDEdt", "001");
                QCOMPARE(field(dialog, "InDateEdt"), QStringLiteral("2011-09-01"));
                QCOMPARE(field(dialog, "DeptEdt"), QStringLiteral("财务科"));
                // Letters are dropped as they are typed, which leaves 3500.5. An emptied amount
                // turns back into 0.
                keyIn(dialog, "Gz1Edt", "3a5b00.5");
                QCOMPARE(field(dialog, "Gz1Edt"), QStringLiteral("3500.5"));
                keyIn(dialog, "Gz2Edt", "");
                QCOMPARE(field(dialog, "Gz2Edt"), QStringLiteral("0"));
                // Digits and points are accepted one by one, so this text gets into the field and
                // is refused as a whole. It is replaced before saving, as the record could not be
                // stored with it.
                keyIn(dialog, "Gz3Edt", "1.2.3");
                QCOMPARE(messages.lastText(), QStringLiteral("输入的不是货币型数据！请检查。"));
                keyIn(dialog, "Gz3Edt", "12.25");
                press(dialog, "SureBtn");
                QCOMPARE(messages.lastText(), QStringLiteral("工资收入记录录入成功！"));
                QCOMPARE(field(dialog, "Gz1Edt"), QStringLiteral("0"));
            });
        });
        inModule(script, SalaryModule::descriptor(), [&](SubrecordListWindow& window) {
            press(window, "AddBtn");
            // Amounts are masked on screen; the administrator takes them out in full.
            const QModelIndex gz1 = window.model()->index(0, window.model()->columnOf("gongzi.Gz1"));
            QCOMPARE(gz1.data().toString(), QStringLiteral("***"));
            // The role for output gives the real amount with two decimals, while the displayed
            // text of the same cell stays masked.
            QCOMPARE(gz1.data(GridModel::OutputTextRole).toString(), QStringLiteral("3500.50"));
        });
        // 3500.5 + 12.25 = 3512.75, stored as 35127500.
        QCOMPARE(folder.db().scalar("select Gz1 + Gz3 from gongzi").toLongLong(), qint64(35127500));
    }

    // Follows the running values through the store alone: two adds, an unchanged save, edits of
    // the latest and of an older payment, and a delete. Each expectation depends on the steps
    // before it.
    void party_fee_running_values_follow_the_latest_payment()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        SubrecordStore store(db, PartyFeeModule::descriptor());
        // An employee without payments is offered a count of 0 and an empty date, so the first
        // payment is recorded with those.
        QCOMPARE(store.lookup("001")->value("df_ljjfcs"), QStringLiteral("0"));
        QCOMPARE(store.lookup("001")->value("df_scjfsj"), QString());

        SubrecordEntry first = payment("2019-1-1", "60", "", "0");
        QVERIFY(!store.save(first));
        // The date is the payment's own start in standard form, and the count is the offered one
        // plus one: 0 + 1.
        QCOMPARE(runningValues(db), QStringLiteral("2019-01-01 1"));
        QCOMPARE(store.lookup("001")->value("df_scjfsj"), QStringLiteral("2019-01-01"));

        SubrecordEntry second = payment("2019-07-01", "45.5", "2019-01-01", "1");
        QVERIFY(!store.save(second));
        QCOMPARE(runningValues(db), QStringLiteral("2019-07-01 2"));
        // Stored as a whole number, not as the text of one.
        Statement stored = db.prepare("select df_ljjfcs from baseinfo");
        QVERIFY(stored.next());
        // The count is kept as an integer, although the entry passes it around as text.
        QCOMPARE(stored.kind(0), Statement::Kind::Integer);

        // Editing the latest payment unchanged leaves the values where the add put them.
        std::optional<SubrecordEntry> latest = store.read(second.id);
        QCOMPARE(latest->value("JF_Money"), QStringLiteral("45.5"));
        // Saving again must not count the payment twice. The result is worked out from the
        // payment's own count, 1 + 1 = 2, not by adding to the employee's current value.
        QVERIFY(!store.save(*latest));
        QCOMPARE(runningValues(db), QStringLiteral("2019-07-01 2"));
        latest->values[0].second = "2019-08-01";
        QVERIFY(!store.save(*latest));
        QCOMPARE(runningValues(db), QStringLiteral("2019-08-01 2"));

        // An older payment's edit leaves them; deleting the latest goes back to the one before.
        std::optional<SubrecordEntry> older = store.read(first.id);
        older->values[0].second = "2018-12-01";
        QVERIFY(!store.save(*older));
        // The older payment now starts on 2018-12-01, but the running values belong to the latest
        // one and stay as they were.
        QCOMPARE(runningValues(db), QStringLiteral("2019-08-01 2"));
        store.remove(second.id);
        // With the latest gone, the remaining payment decides: its edited start date and its own
        // count, 0 + 1.
        QCOMPARE(runningValues(db), QStringLiteral("2018-12-01 1"));
    }

    // Each step through the windows as the clerk works: "add <start>" accepts what the dialog
    // offers, "edit <row> <field> <text>" changes one field of a listed payment, "delete
    // <row>" answers yes. Afterwards the employee's values and what the next add offers.
    void party_fee_running_values_follow_the_payments_that_remain_data()
    {
        // The running column is the text built by runningValues(). The two offered columns are
        // what the next add dialog shows after the last step, with an empty date where the running
        // value is null.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("offeredDate");
        QTest::addColumn<QString>("offeredCount");
        const QString a = "add 2019-01-01", b = "add 2019-07-01";
        QTest::newRow("delete the latest") << QStringList { a, b, "delete 1" } << "2019-01-01 1"
                                           << "2019-01-01"
                                           << "1";
        // No payment is left, so the date goes back to null, shown as "-", and the count to 0.
        QTest::newRow("delete the only one") << QStringList { a, "delete 0" } << "- 0"
                                             << ""
                                             << "0";
        QTest::newRow("delete an older one") << QStringList { a, b, "delete 0" } << "2019-07-01 2"
                                             << "2019-07-01"
                                             << "2";
        QTest::newRow("delete all, add again")
            << QStringList { a, b, "delete 1", "delete 0", "add 2020-01-01" } << "2020-01-01 1"
            << "2020-01-01"
            << "1";
        QTest::newRow("edit the latest's start")
            << QStringList { a, b, "edit 1 StartDateEdt 2019-08-01" } << "2019-08-01 2"
            << "2019-08-01"
            << "2";
        // The edited count is the number before this payment, so typing 5 gives 5 + 1 = 6
        // afterwards.
        QTest::newRow("edit the latest's count") << QStringList { a, b, "edit 1 LjjfcsEdt 5" } << "2019-07-01 6"
                                                 << "2019-07-01"
                                                 << "6";
        QTest::newRow("edit an older one") << QStringList { a, b, "edit 0 StartDateEdt 2018-12-01" } << "2019-07-01 2"
                                           << "2019-07-01"
                                           << "2";
        // The third payment was entered when the count stood at 2, so it keeps 2 + 1 = 3 although
        // two payments remain. The running count follows the latest payment's record, not the
        // number of rows.
        QTest::newRow("delete one in the middle")
            << QStringList { a, b, "add 2020-01-01", "delete 1" } << "2020-01-01 3"
            << "2020-01-01"
            << "3";
    }

    // Turns each step's text into button presses and dialog input. At the end it opens one more
    // add dialog to see what is offered.
    void party_fee_running_values_follow_the_payments_that_remain()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, running);
        QFETCH(QString, offeredDate);
        QFETCH(QString, offeredCount);
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        ScriptedMessages messages;
        DialogScript script;
        inModule(script, PartyFeeModule::descriptor(), [&](SubrecordListWindow& window) {
            for (const QString& step : steps) {
                // Steps are split at spaces, so no part of a step may contain one. The first word
                // is the command; for edit and delete the second is the row, counted from 0.
                QStringList words = step.split(' ');
                if (words[0] == "add") {
                    // Adding and editing use the same dialog name, so each step registers its own
                    // handler just before the press. The handler refers to words, which lives for
                    // this pass of the loop, so the dialog has to finish within it.
                    script.on("Tfrmdangfeimanage_add", [&](QDialog& dialog) {
                        return checked(dialog, [&] {
                            // Entering the number fills in the previous date and the count. The
                            // handler leaves them alone, so what the program offers is what gets
                            // recorded.
                            keyIn(dialog, "IDEdt", "001");
                            keyIn(dialog, "StartDateEdt", words[1]);
                            keyIn(dialog, "EndDateEdt", "2030-12-31");
                            keyIn(dialog, "JfjeEdt", "60");
                            press(dialog, "SureBtn");
                            QCOMPARE(messages.lastText(), QStringLiteral("该人员的党费信息录入成功！"));
                        });
                    });
                    press(window, "AddBtn");
                    continue;
                }
                // Edit and delete act on the current row, so it has to be set before either button
                // is pressed.
                window.grid()->view()->setCurrentIndex(window.model()->index(words[1].toInt(), 1));
                if (words[0] == "delete") {
                    messages.answerNext(true);
                    press(window, "DeleteBtn");
                    continue;
                }
                script.on("Tfrmdangfeimanage_add", [&](QDialog& dialog) {
                    return checked(dialog, [&] {
                        keyIn(dialog, words[2], words[3]);
                        press(dialog, "SureBtn");
                        QCOMPARE(messages.lastText(), QStringLiteral("该人员的党费信息修改成功！"));
                    });
                });
                press(window, "EditBtn");
            }
            // This last dialog is read and left without saving, so the running values checked at
            // the end are still those of the steps.
            script.on("Tfrmdangfeimanage_add", [&](QDialog& dialog) {
                return checked(dialog, [&] {
                    keyIn(dialog, "IDEdt", "001");
                    QCOMPARE(field(dialog, "ScjfsjEdt"), offeredDate);
                    QCOMPARE(field(dialog, "LjjfcsEdt"), offeredCount);
                });
            });
            press(window, "AddBtn");
        });
        QCOMPARE(runningValues(db), running);
    }

    // Saving a payment writes to two tables, the payment and the employee's running values. If the
    // second write fails, the first must not remain.
    void a_failing_running_value_update_rolls_the_payment_back()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        // The employee is added first, because the block set here refuses updates of the very
        // table that holds the running values.
        refuseWrites(db, QStringLiteral("no_updates"), QStringLiteral("baseinfo"), QStringLiteral("update"),
            QStringLiteral("不能修改"));
        SubrecordEntry entry = payment("2019-01-01", "60", "", "0");
        // A database failure comes out as an exception, unlike a refused input, which save()
        // returns. The count of 0 that follows shows that the payment was undone as well.
        QVERIFY_THROWS_EXCEPTION(DbError, SubrecordStore(db, PartyFeeModule::descriptor()).save(entry));
        QCOMPARE(db.scalar("select count(*) from dfgl").toInt(), 0);
    }

    void party_fee_dialog_fills_from_the_employee_and_the_footer_sums_shown_rows()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        // This statement has no condition and relies on 001 being the sole employee so far. 002 is
        // added afterwards and keeps empty running values.
        db.execute("update baseinfo set df_scjfsj='2019-01-01', df_ljjfcs=1");
        addStaff(db, "002", "李四");
        // Written straight to the table, so the amount is in stored units: 600000 is 60.00. The
        // previous date is left out and is therefore listed as empty.
        db.execute("insert into dfgl (BID, JF_StartDate, JF_EndDate, JF_Money, Ljjfcs) values "
                   "('002', '2019-01-01', '2019-06-30', 600000, 0)");
        // The footer sums amounts of an ordinary field (a sensitive one's sum is masked).
        FieldClasses::set(db, ClassifiableFields::all(), "dfgl", "JF_Money", std::nullopt);
        ScriptedMessages messages;
        DialogScript script;
        script.on("Tfrmdangfeimanage_add", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                keyIn(dialog, "IDEdt", "001");
                QCOMPARE(field(dialog, "ScjfsjEdt"), QStringLiteral("2019-01-01"));
                QCOMPARE(field(dialog, "LjjfcsEdt"), QStringLiteral("1"));
                // There is no month 13, so the date is refused as soon as it is entered, with this
                // module's own example date in the message. A valid date replaces it before the
                // save.
                keyIn(dialog, "StartDateEdt", "2019-13-01");
                QCOMPARE(messages.lastText(), QStringLiteral("请输入正确的日期格式！如：2007-08-08"));
                keyIn(dialog, "StartDateEdt", "2019-7-1");
                keyIn(dialog, "EndDateEdt", "2019-12-31");
                keyIn(dialog, "JfjeEdt", "45.5");
                press(dialog, "SureBtn");
                QCOMPARE(messages.lastText(), QStringLiteral("该人员的党费信息录入成功！"));
                // After the add the dialog is empty again: the amount returns to 0, and the
                // previous date goes because no employee is chosen any more.
                QCOMPARE(field(dialog, "JfjeEdt"), QStringLiteral("0"));
                QCOMPARE(field(dialog, "ScjfsjEdt"), QString());
            });
        });
        inModule(script, PartyFeeModule::descriptor(), [&](SubrecordListWindow& window) {
            press(window, "AddBtn");
            int money = window.model()->columnOf("dfgl.JF_Money");
            // 60 from the existing row and 45.5 from the new one make 105.50, so the footer covers
            // both employees shown in the list.
            QCOMPARE(window.model()->footerText(money), QStringLiteral("105.50"));
            QCOMPARE(column(window, "dfgl.Pre_Jfsj"), (QStringList { "", "2019-01-01" }));
        });
        // The count of 1 set at the start plus this payment gives 2, and the date is the new
        // payment's start.
        QCOMPARE(runningValues(db), QStringLiteral("2019-07-01 2"));
    }
};

QTEST_MAIN(SalaryPartyFeeTest)
#include "tst_salary_partyfees.moc"
