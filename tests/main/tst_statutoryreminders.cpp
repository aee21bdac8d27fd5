/*
 * Drives the start-up reminders, the retirement list and the staff forms against a real archive
 * and checks the very texts a clerk would see. Between init() and cleanup() each test has a
 * program folder of its own; it sets switches, lead days and laststart in baseset, adds staff,
 * contracts or leaves, then calls runStartupRemindersOn with a fixed day or opens a window.
 * ScriptedMessages records the message boxes and supplies prepared answers, so it is created
 * before the code that shows them. A run of the reminders also stores its day as the new last
 * start, so a second run in the same test sees a different state from the first.
 */
#include "base/ui/DateLineEdit.h"
#include "db/Database.h"
#include "main/StartupReminderCounts.h"
#include "main/ui/StartupReminders.h"
#include "main/ui/TfrmMain.h"
#include "main/ui/Tfrmtuixiu.h"
#include "records/RecordStore.h"
#include "records/StatutoryRetirement.h"
#include "records/ui/RecordForm.h"
#include "records/ui/TfrmBaseAdd.h"
#include "records/ui/TfrmBaseedit.h"
#include "support/ChildControl.h"
#include "support/LoggedInStart.h"
#include "support/ScriptedMessages.h"
#include "support/ServerBackupRecords.h"
#include "support/StaffListStandIn.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace {

// The day handed to the reminders and to the retirement window. Due dates are chosen around it:
// 2026-12-13 is yesterday, 2026-12-20 is six days ahead.
const QDate kToday(2026, 12, 14);

// The name is 员工 followed by the number, and the sex is 男 whatever the category. An empty category
// is a case of its own: the retirement reminder counts such a person as 退休类别未填写.
void addStaff(Database& db, const QString& bid, const QString& birthDate, const QString& category)
{
    StaffRow(bid, QStringLiteral("员工") + bid)
        .set("Sex", QStringLiteral("男"))
        .set("BirthDate", birthDate)
        .set("txlb", category)
        .set("sflz", 0)
        .addTo(db);
}

// The start date is fixed, so a test varies just the end of the contract and of the probation.
// Called twice for one person it adds two rows, which lets a test put a counted and an uncounted
// contract side by side. Left out, probationEnd is bound as a null string.
void addContract(Database& db, const QString& bid, const QString& end, const QString& probationEnd = {})
{
    db.execute(QStringLiteral("insert into ldht (BID, StartDate, EndDate, Syqz) values (?, '2026-01-01', ?, ?)"),
        { bid, end, probationEnd });
}

// click() runs the button's slots before it returns, so the next line can check the result. A
// disabled button ignores it.
void click(QWidget& window, const char* name)
{
    child<QAbstractButton>(window, name)->click();
}

// Types into a field as a clerk does and leaves it with Tab (key clicks take ASCII only).
void typeAndLeave(QWidget& window, const char* name, const QString& text)
{
    auto* edit = child<QLineEdit>(window, name);
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
    // Tab moves the focus on, which makes the line edit emit editingFinished. setText() alone
    // emits neither that nor textEdited, so a check made on leaving the field needs this way of
    // entering the text.
    QTest::keyClick(edit, Qt::Key_Tab);
}

// The form shows a number it objects to through the field's style sheet; the tests look for the
// word red in it.
QString mark(QWidget& window, const char* name)
{
    return child<QLineEdit>(window, name)->styleSheet();
}

} // namespace

// Qt Test runs each private slot as a test, apart from init(), cleanup() and the slots ending in
// _data, which fill the table for the slot of the same name. init() and cleanup() surround every
// data row too.
class StatutoryRemindersTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        // These four reminders start switched off, so a test turns on the one it is about.
        // Retirement and probation keep their delivered setting, which is on; they have to stay
        // silent in the tests that expect a single message about something else.
        m_folder->db().execute(QStringLiteral("update baseset set IsBirth=0, ishetong=0, iszhen=0, isjia=0"));
    }

    void cleanup()
    {
        // Runs after a failed check as well, so the next test does not meet the rows of this one.
        m_folder.reset();
    }

    // The days counted as fallen due begin after the last start. With laststart 2026-11-01 and
    // today 2026-12-14, the contract ending 2026-11-20 counts and the one ending on 2026-11-01
    // itself does not, hence 1人. Neither lies in the 30 days ahead, so 即将到期 stays at 0人, yet the
    // message still appears.
    void reminders_list_what_fell_due_since_the_last_start_once()
    {
        Database& db = m_folder->db();
        db.execute(QStringLiteral("update baseset set ishetong=1, alerhetong=30, laststart='2026-11-01'"));
        addStaff(db, QStringLiteral("1"), QStringLiteral("1990-01-01"), QString());
        addContract(db, QStringLiteral("1"), QStringLiteral("2026-11-20")); // fell due while closed
        addContract(db, QStringLiteral("1"), QStringLiteral("2026-11-01")); // shown at the last start
        StaffListStandIn list(db);
        ScriptedMessages messages;

        runStartupRemindersOn(list, kToday);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].caption, QStringLiteral("劳动合同到期提醒"));
        QVERIFY2(
            messages.lastText().contains(QStringLiteral("劳动合同即将到期：0人")), qPrintable(messages.lastText()));
        QVERIFY(messages.lastText().endsWith(QStringLiteral("上次启动软件（2026-11-01）以来已到期：1人")));
        // The run has moved laststart to today. That leaves no days between the last start and
        // today, which is why the second run finds nothing to tell.
        QCOMPARE(ReminderSettings::load(db).lastStart, kToday);

        // Told once: the next start of the same day has nothing to say.
        messages.clear();
        runStartupRemindersOn(list, kToday);
        QVERIFY(messages.shown().isEmpty());
    }

    // The contract ending 2026-12-20 is six days ahead and within the 30 days. The one ending
    // 2026-12-01 was over before the last start on 2026-12-13, so it is counted nowhere. Checking
    // the end of the text proves that no line about the last start follows the five renewal
    // counts.
    void without_a_gap_the_reminder_reads_as_before()
    {
        Database& db = m_folder->db();
        db.execute(QStringLiteral("update baseset set ishetong=1, alerhetong=30, laststart='2026-12-13'"));
        addStaff(db, QStringLiteral("1"), QStringLiteral("1990-01-01"), QString());
        addContract(db, QStringLiteral("1"), QStringLiteral("2026-12-20"));
        addContract(db, QStringLiteral("1"), QStringLiteral("2026-12-01"));
        StaffListStandIn list(db);
        ScriptedMessages messages;
        runStartupRemindersOn(list, kToday);
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.lastText().endsWith(
            QStringLiteral("劳动合同即将到期：1人\n第一次续签将到期：0人\n第二次续签将到期：0人"
                           "\n第三次续签将到期：0人\n第四次续签将到期：0人\n第五次续签将到期：0人")));
    }

    void overdue_leave_is_told_once_as_overdue_after_a_gap_data()
    {
        QTest::addColumn<QStringList>("returns"); // the open leaves' return days
        QTest::addColumn<QString>("told");
        // Overdue leave alone has a heading of its own and no line for the coming ones.
        QTest::newRow("overdue only") << QStringList { "2026-11-20" }
                                      << QStringLiteral("请销假情况中有已超期未销假的人员！请到【档案管理】下的\n"
                                                        "〖请销假情况〗中查询。\n\n已超期：1人");
        // With at least one leave coming due the text takes the 即将到期 heading and adds the overdue
        // count below. Against today, 2026-12-14, the days 2026-11-20 and 2026-12-13 are overdue
        // and 2026-12-15 is coming: one and two.
        QTest::newRow("overdue and coming")
            << QStringList { "2026-11-20", "2026-12-13", "2026-12-15" }
            << QStringLiteral("请销假情况中有销假即将到期人员！请到【档案管理】下的\n〖请销假情况〗中查询。\n\n"
                              "销假即将到期人员：1人\n已超期：2人");
        QTest::newRow("coming only") << QStringList { "2026-12-16" }
                                     << QStringLiteral("请销假情况中有销假即将到期人员！请到【档案管理】下的\n"
                                                       "〖请销假情况〗中查询。\n\n销假即将到期人员：1人");
    }

    void overdue_leave_is_told_once_as_overdue_after_a_gap()
    {
        QFETCH(QStringList, returns);
        QFETCH(QString, told);
        Database& db = m_folder->db();
        // With three days of notice 2026-12-15 and 2026-12-16 count as coming. The last start lies
        // before every overdue day in the table, so all of them are still untold.
        db.execute(QStringLiteral("update baseset set isjia=1, alerjia=3, laststart='2026-11-01'"));
        addStaff(db, QStringLiteral("1"), QStringLiteral("1990-01-01"), QString());
        // The return day goes into Xjrq, and 未销假 in Zt marks the leave as still open.
        for (const QString& day : returns)
            db.execute(
                QStringLiteral("insert into qingjia (BID, Qjrq, Qjts, Xjrq, Zt) values ('1', '2026-11-01', 3, ?, "
                               "'未销假')"),
                { day });
        StaffListStandIn list(db);
        ScriptedMessages messages;
        runStartupRemindersOn(list, kToday);
        QCOMPARE(messages.shown().size(), 1);
        // The whole text is compared, so a needless line such as 已超期：0人 would fail the test.
        QCOMPARE(messages.lastText(), told);
    }

    // Two states are compared: an archive as delivered, with both reminders on and no question
    // due, and one set back to both off and not asked. The second has to put the question at the
    // first start and keep quiet at the next.
    void a_new_archive_reminds_of_retirement_and_probation_and_an_old_one_asks_once()
    {
        Database& db = m_folder->db();
        ReminderSettings delivered = ReminderSettings::load(db);
        QVERIFY(delivered.retirement && delivered.probation);
        QVERIFY(!ReminderSettings::statutoryQuestionDue(db));

        // As an earlier version left it: both off, never asked.
        db.execute(QStringLiteral("update baseset set istuixiu=0, iszhuanzheng=0, statutory_asked=0"));
        ScriptedMessages messages;
        // The answer is queued before the window exists, because the question comes up while the
        // window is starting.
        messages.answerNext(true);
        {
            TfrmMain window(loggedIn());
            window.show();
            // The start-up work goes on after show() has returned. QTRY_VERIFY keeps the event
            // loop running until startupDone() turns true, or fails after its time limit; a plain
            // QVERIFY would look too early.
            QTRY_VERIFY(window.startupDone());
        }
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].caption, QStringLiteral("退休和转正提醒"));
        ReminderSettings answered = ReminderSettings::load(db);
        // One yes turns on both reminders.
        QVERIFY(answered.retirement && answered.probation);

        // Asked once: switched off again by choice, they stay off without a question.
        db.execute(QStringLiteral("update baseset set istuixiu=0"));
        // statutory_asked was not reset along with istuixiu, so the second start depends on what
        // the first one recorded. Clearing the messages leaves the list empty unless that start
        // shows something.
        messages.clear();
        {
            TfrmMain window(loggedIn());
            window.show();
            QTRY_VERIFY(window.startupDone());
        }
        QVERIFY(messages.shown().isEmpty());
    }

    // Whatever the switches: the server's last good backup more than two days old is a warning.
    void a_stale_server_backup_is_warned_of_at_start_up()
    {
        Database& db = m_folder->db();
        StaffListStandIn list(db);
        ScriptedMessages messages;
        // The age is given in hours: 75 hours are three whole days (75 / 24 = 3, remainder 3), the
        // 3 天 of the message below.
        if (!db.isLocalFile())
            recordServerBackup(db, 75, true);
        runStartupRemindersOn(list, kToday);
        // An archive in a local file has no server backup to be late with, so the start must say
        // nothing and the test ends here.
        if (db.isLocalFile()) {
            QVERIFY(messages.shown().isEmpty());
            return;
        }
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown()[0].caption, QStringLiteral("服务器备份提醒"));
        QVERIFY2(
            messages.lastText().contains(QStringLiteral("已经 3 天没有成功备份了")), qPrintable(messages.lastText()));

        messages.clear();
        // A good backup one hour old joins the older record. The silence that follows shows that
        // the latest one decides.
        recordServerBackup(db, 1, true);
        runStartupRemindersOn(list, kToday);
        QVERIFY(messages.shown().isEmpty());
    }

    void probation_and_retirement_remind_at_start_up()
    {
        Database& db = m_folder->db();
        // Probation looks 10 days ahead and retirement 90. The contract reminder is still off from
        // init(), so the contract rows below count for their probation day alone.
        db.execute(QStringLiteral("update baseset set iszhuanzheng=1, alerzhuanzheng=10, istuixiu=1, alertuixiu=90, "
                                  "laststart='2026-12-01'"));
        addStaff(db, QStringLiteral("1"), QStringLiteral("1965-06-15"),
            StatutoryRetirement::textOf(RetirementCategory::Male));
        addStaff(db, QStringLiteral("2"), QStringLiteral("1970-01-01"), QString());
        // From 2026-12-14 the first probation ends in 6 days and is coming. The second ended on
        // 2026-12-05, after the last start on 2026-12-01, and counts as fallen due. The third is
        // 37 days off, beyond the 10 days, and is left out.
        addContract(db, QStringLiteral("1"), QStringLiteral("2028-12-31"), QStringLiteral("2026-12-20"));
        addContract(db, QStringLiteral("2"), QStringLiteral("2028-12-31"), QStringLiteral("2026-12-05")); // missed
        addContract(db, QStringLiteral("2"), QStringLiteral("2028-12-31"), QStringLiteral("2027-01-20")); // later
        StaffListStandIn list(db);
        ScriptedMessages messages;
        runStartupRemindersOn(list, kToday);
        // The checks below go by position: probation is told before retirement.
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown()[0].caption, QStringLiteral("转正提醒"));
        QVERIFY(messages.shown()[0].text.contains(QStringLiteral("试用期即将结束：1人")));
        QVERIFY(messages.shown()[0].text.endsWith(QStringLiteral("以来已到期：1人")));
        QCOMPARE(messages.shown()[1].caption, QStringLiteral("退休提醒"));
        QVERIFY(messages.shown()[1].text.contains(QStringLiteral("已到或即将到法定退休时间：1人")));
        // Without a category no retirement day can be worked out for the second person, who is
        // therefore reported in a line of their own instead of being dropped.
        QVERIFY(messages.shown()[1].text.endsWith(QStringLiteral("退休类别未填写：1人")));
    }

    void retirement_list_window_shows_month_and_distance_by_month()
    {
        Database& db = m_folder->db();
        db.execute(QStringLiteral("update baseset set alertuixiu=90"));
        const QString male = StatutoryRetirement::textOf(RetirementCategory::Male);
        addStaff(db, QStringLiteral("1"), QStringLiteral("1966-07-01"), male);
        addStaff(db, QStringLiteral("2"), QStringLiteral("1990-07-01"), male);
        addStaff(db, QStringLiteral("3"), QStringLiteral("1960-07-01"), male);
        // The window is given its day, so the distances it shows do not move with the clock. Of
        // the three men the one born in 1990 is decades from retirement and gets no row.
        Tfrmtuixiu window(kToday);
        QAbstractItemModel* rows = window.model();
        QCOMPARE(rows->rowCount(), 2);
        // By retirement month until a title is clicked: the one long past first.
        QCOMPARE(rows->index(0, 0).data().toString(), QStringLiteral("3"));
        // Born in July 1960, he reached 60 in July 2020, before the later retirement ages began in
        // January 2025, so nothing is added.
        QCOMPARE(rows->index(0, 5).data().toString(), QStringLiteral("2020年7月"));
        QCOMPARE(rows->index(1, 0).data().toString(), QStringLiteral("1"));
        // Born in July 1966, he turns 60 in July 2026, the 19th month of the new rule. One month
        // is added for every four begun: 19 / 4 rounded up is 5, which gives December 2026, the
        // current month.
        QCOMPARE(rows->index(1, 5).data().toString(), QStringLiteral("2026年12月"));
        QCOMPARE(rows->index(1, 6).data().toString(), QStringLiteral("本月"));
        QCOMPARE(rows->headerData(5, Qt::Horizontal).toString(), QStringLiteral("法定退休时间"));
        window.grid()->sortByColumn(5, Qt::DescendingOrder);
        // The same model pointer shows the new order after the sort, so a row number read before
        // it no longer names the same person.
        QCOMPARE(rows->index(0, 0).data().toString(), QStringLiteral("1"));
    }

    void a_clerk_typing_a_wrong_id_number_is_told_why()
    {
        Database& db = m_folder->db();
        ScriptedMessages messages;
        TfrmBaseAdd window({});
        window.show();
        // Key clicks and the focus change on Tab need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        typeAndLeave(window, "IDEdt", QStringLiteral("0001"));
        child<QLineEdit>(window, "NameEdt")->setText(QStringLiteral("张三"));
        // The last digit is wrong. The weighted sum of the first 17 digits is 253, which leaves 0
        // when divided by 11 and calls for the check digit 1, but the number ends in 0.
        typeAndLeave(window, "ShenFenEdt", QStringLiteral("440304198503071230"));
        QVERIFY(mark(window, "ShenFenEdt").contains(QStringLiteral("red")));
        // Leaving the field just marks it. The reason is told when the clerk presses AddBtn, which
        // also returns the focus to the field and saves no row.
        QVERIFY(messages.shown().isEmpty());
        click(window, "AddBtn");
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.lastText().contains(QStringLiteral("校验位不对")), qPrintable(messages.lastText()));
        QCOMPARE(window.focusWidget(), child<QWidget>(window, "ShenFenEdt"));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from baseinfo")).toInt(), 0);

        messages.clear();
        // Ten digits fit neither the 15 of an old number nor the 18 of a new one, so the length is
        // named as the reason and not the check digit.
        typeAndLeave(window, "ShenFenEdt", QStringLiteral("4403041985"));
        click(window, "AddBtn");
        QVERIFY2(messages.lastText().contains(QStringLiteral("长度不对")), qPrintable(messages.lastText()));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from baseinfo")).toInt(), 0);
    }

    void an_old_number_is_converted_and_offers_birth_date_sex_and_category()
    {
        Database& db = m_folder->db();
        ScriptedMessages messages;
        TfrmBaseAdd window({});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        typeAndLeave(window, "IDEdt", QStringLiteral("0001"));
        child<QLineEdit>(window, "NameEdt")->setText(QStringLiteral("李四"));
        typeAndLeave(window, "ShenFenEdt", QStringLiteral("110105491231002"));
        // The century 19 goes in after the six digits of the region. The weighted sum of the 17
        // digits is then 167, which leaves 2 when divided by 11, and 2 stands for the check
        // character X.
        QCOMPARE(child<QLineEdit>(window, "ShenFenEdt")->text(), QStringLiteral("11010519491231002X"));
        QCOMPARE(child<DateLineEdit>(window, "BirthDate")->date(), QDate(1949, 12, 31));
        // The sequence number 002 is even, which means a woman.
        QCOMPARE(child<QComboBox>(window, "SexCmb")->currentText(), QStringLiteral("女"));
        QCOMPARE(child<QComboBox>(window, "TxlbCmb")->currentText(),
            StatutoryRetirement::textOf(RetirementCategory::Female50));
        QVERIFY(messages.shown().isEmpty());
        // The clerk knows better: a cadre post.
        child<QComboBox>(window, "TxlbCmb")->setCurrentIndex(1);
        click(window, "AddBtn");
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        qint64 id = RecordStore::findCurrent(db, QStringLiteral("0001")).value_or(0);
        // The converted number is what gets stored, not the 15 digits typed.
        QCOMPARE(db.scalar(QStringLiteral("select CodeID from baseinfo where id=?"), { id }).toString(),
            QStringLiteral("11010519491231002X"));
        // The category chosen by hand after the offer survives the save.
        QCOMPARE(db.scalar(QStringLiteral("select txlb from baseinfo where id=?"), { id }).toString(),
            StatutoryRetirement::textOf(RetirementCategory::Female55));
    }

    void a_number_disagreeing_with_the_form_is_warned_about()
    {
        ScriptedMessages messages;
        TfrmBaseAdd window({});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Sex and birth date are filled in before the number, so there is something to disagree
        // with; in empty fields the number would fill in its own values. Both disagreements come
        // in one message.
        child<QComboBox>(window, "SexCmb")->setEditText(QStringLiteral("男"));
        child<DateLineEdit>(window, "BirthDate")->setDate(QDate(1986, 3, 7));
        // The small x is accepted as the check character: the complaint is about date and sex, not
        // about the number.
        typeAndLeave(window, "ShenFenEdt", QStringLiteral("11010519491231002x"));
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.lastText().contains(QStringLiteral("出生日期为1949-12-31，与填写的1986-03-07不一致")));
        QVERIFY(messages.lastText().contains(QStringLiteral("性别为“女”，与填写的“男”不一致")));
        // The warning leaves the clerk's date as it was.
        QCOMPARE(child<DateLineEdit>(window, "BirthDate")->date(), QDate(1986, 3, 7));
    }

    void a_stored_wrong_number_is_marked_and_kept_unless_edited()
    {
        Database& db = m_folder->db();
        // The row goes straight into the table, past the checks of the form, the way a number from
        // older data may stand there.
        db.execute(QStringLiteral("insert into baseinfo (BID, Name, CodeID, gl, bdwgl, sflz) "
                                  "values ('0007', '王五', '123', 0, 0, 0)"));
        qint64 id = db.lastInsertId();
        ScriptedMessages messages;
        TfrmBaseedit window({ id }, 0);
        // The mark is there as soon as the record is loaded, before any key is pressed. Saving
        // still succeeds because the number was not touched; otherwise no other field of such a
        // record could be changed.
        QVERIFY(mark(window, "ShenFenEdt").contains(QStringLiteral("red")));
        click(window, "SaveBtn");
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(db.scalar(QStringLiteral("select CodeID from baseinfo where id=?"), { id }).toString(),
            QStringLiteral("123"));
    }

private:
    // Null outside a test: init() fills it and cleanup() empties it.
    std::unique_ptr<TestProgramFolder> m_folder;
};

// Makes a QApplication, which the windows need. The moc file is included below because the class
// with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(StatutoryRemindersTest)
#include "tst_statutoryreminders.moc"
