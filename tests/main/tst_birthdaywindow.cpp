/*
 * Drives the real main window through start-up, the birthday window, its settings window, printing
 * and export, and reads the results back from widgets, database, PDF and workbook. A test first
 * creates a TestProgramFolder and prepares its database, then a ScriptedMessages where start-up
 * messages matter, and then MainWindowOnDay, whose constructor already runs the login and the
 * reminders as on kToday. After that the birthday window is reached through
 * TfrmBithSearch::instance() and its buttons are pressed by object name. Dialogs are answered by a
 * DialogScript, which must be set up before the press that opens them.
 */
#include "base/ui/Messages.h"
#include "db/Database.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "main/ui/MonthDayPicker.h"
#include "main/ui/NavigationTreeView.h"
#include "main/ui/StartupReminders.h"
#include "main/ui/TfrmBithSearch.h"
#include "main/ui/TfrmMain.h"
#include "main/ui/Tfrmbirthset.h"
#include "report/ui/ReportPreviewDialog.h"
#include "support/DialogScript.h"
#include "support/PdfText.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"
#include "support/XlsxCells.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

namespace {

// Thirty days from here end on 19 January 2027, so the usual period runs over the year's end and
// the fixtures have dates on both sides of it.
const QDate kToday(2026, 12, 20);

void addStaff(Database& db, const QString& bid, const QString& name, const QString& birthDate, int sflz = 0)
{
    StaffRow(bid, name)
        .set("Sex", QStringLiteral("女"))
        .set("BirthDate", birthDate)
        .set("Department", QStringLiteral("销售部"))
        .set("sflz", sflz)
        .addTo(db);
}

// Clicks the button with this object name, at any depth below the window. A missing one fails the
// test under its name before the pointer is used.
void press(QWidget& window, const QString& name)
{
    auto* button = window.findChild<QAbstractButton*>(name);
    QVERIFY2(button, qPrintable(name));
    button->click();
}

// Reads the numbers from the window's own model as it stands, without searching again, so a test
// can tell whether a list has changed before SearchBtn is pressed.
QStringList listed(TfrmBithSearch& window)
{
    GridModel* model = window.model();
    model->fetchAll();
    QStringList numbers;
    for (int row = 0; row < model->rowCount(); ++row)
        numbers << model->value(row, QStringLiteral("BID")).toString();
    return numbers;
}

// Records, with each message, whether the birthday window was open when it came.
class OrderedMessages : public ScriptedMessages {
public:
    // One entry per message, in order of arrival, so it can be matched by index with shown().
    QList<bool> windowOpen;
    void show(MessageKind kind, QWidget* parent, const QString& caption, const QString& text) override
    {
        // Noted before the message is passed on, so the value is the state at the moment it
        // arrives.
        windowOpen << (TfrmBithSearch::instance() != nullptr);
        ScriptedMessages::show(kind, parent, caption, text);
    }
};

// A main window whose first show logs in at once and runs the reminders as on kToday.
class MainWindowOnDay {
public:
    // The event loop runs inside this constructor until start-up is done, so the reminders and
    // their messages have happened by the time it returns. The database must be filled, and a
    // ScriptedMessages meant to catch them must exist, before this object is created.
    MainWindowOnDay()
        : m_window(TfrmMain::StartupSteps { [](QWidget*) {
                                               // No login dialog appears, so the step sets the
                                               // session flag itself as well as reporting the
                                               // outcome.
                                               app().session().LoginOK = true;
                                               return LoginOutcome::LoggedIn;
                                           },
            [](MainList& list) { runStartupRemindersOn(list, kToday); } })
    {
        m_window.show();
        QTRY_VERIFY(m_window.startupDone());
    }
    TfrmMain& operator*()
    {
        return m_window;
    }
    TfrmMain* operator->()
    {
        return &m_window;
    }

private:
    TfrmMain m_window;
};

// The deletion may be left to the event loop after close(), so this waits until the QPointer turns
// null. The caller's own plain pointer dangles afterwards.
void closeAndWait(QWidget* window)
{
    QPointer<QWidget> watched(window);
    window->close();
    QTRY_VERIFY(watched.isNull());
}

} // namespace

class BirthdayWindowTest : public QObject {
    Q_OBJECT

private:
    // Gives each of the four reminders something to report on kToday. The birthday list gets 001
    // and 002, since 003 was born in June and R01 has resigned. The on/off switches are left as a
    // new database has them, which is on; tests that want fewer reminders turn some off after this
    // call.
    static void fillDueEverything(Database& db)
    {
        addStaff(db, "001", "张三", "1980-12-25");
        addStaff(db, "002", "李四", "1990-01-01");
        addStaff(db, "003", "王五", "1985-06-01");
        addStaff(db, "R01", "赵六", "1980-12-25", 1);
        // These counts set the last day of each period: 19 January for the three with 30 days and
        // 23 December for leave. The leave row below falls on exactly that day.
        db.execute("update baseset set AlerDays=30, alerhetong=30, alerzhen=30, alerjia=3");
        // The second renewal ends within the period although the contract itself does not.
        db.execute(
            "insert into ldht (BID, EndDate, End1, End2) values ('003', '2025-12-31', '2026-06-30', '2027-01-05')");
        // Ends on kToday itself, the first day of the period.
        db.execute("insert into ldht (BID, EndDate) values ('001', '2026-12-20')");
        // The third review falls on 19 January, the last of the 30 days.
        db.execute("insert into zhengjian (BID, Z_Fu1, Z_Fu3) values ('002', '2026-12-21', '2027-01-19')");
        db.execute("insert into qingjia (BID, Xjrq, Zt) values ('001', '2026-12-23', '未销假')");
    }

private slots:
    void nothing_due_gives_no_message_and_no_window()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三", "1980-06-01");
        addStaff(db, "R01", "赵六", "1980-12-25", 1);
        // The dates miss the period on both sides: one is the day before kToday, the other 32 days
        // after it.
        db.execute("insert into ldht (BID, EndDate, End1) values ('001', '2026-12-19', '2027-01-21')");
        db.execute("insert into zhengjian (BID, Z_Fu1) values ('001', '2027-02-01')");
        // A return due the very next day still gives no message when its state is 已销假.
        db.execute("insert into qingjia (BID, Xjrq, Zt) values ('001', '2026-12-21', '已销假')");
        db.execute("insert into ldht (BID, EndDate) values ('999', '2026-12-25')"); // nobody of that number
        ScriptedMessages messages;
        MainWindowOnDay window;
        QCOMPARE(messages.shown().size(), 0);
        QVERIFY(!TfrmBithSearch::instance());
        // The birthday window takes the list's place only when somebody is due, so here the list
        // stays.
        QVERIFY(window->isListVisible());
    }

    void everything_due_opens_the_window_then_the_messages_in_order()
    {
        TestProgramFolder folder;
        fillDueEverything(folder.db());
        OrderedMessages messages;
        MainWindowOnDay window;
        TfrmBithSearch* birthdays = TfrmBithSearch::instance();
        QVERIFY(birthdays);
        QCOMPARE(listed(*birthdays), (QStringList { "001", "002" }));
        QVERIFY(!window->isListVisible());
        QCOMPARE(messages.shown().size(), 3);
        // The birthday window was already open when the first message came and stayed open through
        // the last.
        QCOMPARE(messages.windowOpen, (QList<bool> { true, true, true }));
        QCOMPARE(messages.shown()[0].caption, QStringLiteral("劳动合同到期提醒"));
        QCOMPARE(messages.shown()[0].kind, MessageKind::Information);
        // Lines with 0 people are printed too. The 1 in the first line is 001, whose contract ends
        // on kToday, and the 1 for the second renewal is 003, whose End2 is 5 January.
        QCOMPARE(messages.shown()[0].text,
            QStringLiteral("劳动合同中有合同到期！请到【档案管理】下的\n〖劳动合同〗中查询。\n\n劳动合同即将到期：1人\n"
                           "第一次续签将到期：0人\n第二次续签将到期：1人\n第三次续签将到期：0人\n"
                           "第四次续签将到期：0人\n第五次续签将到期：0人"));
        QCOMPARE(messages.shown()[1].caption, QStringLiteral("证件复审到期提醒"));
        QCOMPARE(messages.shown()[1].text,
            QStringLiteral(
                "证件资料中有证件复审到期！请到【档案管理】下的\n〖证件资料〗中查询。\n\n"
                "第一次复审将到期：1人\n第二次复审将到期：0人\n第三次复审将到期：1人\n第四次复审将到期：0人"));
        QCOMPARE(messages.shown()[2].caption, QStringLiteral("销假到期提醒"));
        QCOMPARE(messages.shown()[2].text,
            QStringLiteral("请销假情况中有销假即将到期人员！请到【档案管理】下的\n〖请销假情况〗中查询。\n\n"
                           "销假即将到期人员：1人"));
    }

    void switched_off_reminders_stay_silent_data()
    {
        QTest::addColumn<QString>("switchOff");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("window");
        // Each row takes away just the result of its own switch. Without birthdays no window
        // opens, but the three messages still come, in their usual order.
        QTest::newRow("birthdays") << "IsBirth"
                                   << QStringList { "劳动合同到期提醒", "证件复审到期提醒", "销假到期提醒" } << false;
        QTest::newRow("contracts") << "ishetong" << QStringList { "证件复审到期提醒", "销假到期提醒" } << true;
        QTest::newRow("certificates") << "iszhen" << QStringList { "劳动合同到期提醒", "销假到期提醒" } << true;
        QTest::newRow("leave") << "isjia" << QStringList { "劳动合同到期提醒", "证件复审到期提醒" } << true;
    }

    void switched_off_reminders_stay_silent()
    {
        QFETCH(QString, switchOff);
        QFETCH(QStringList, captions);
        QFETCH(bool, window);
        TestProgramFolder folder;
        fillDueEverything(folder.db());
        // A column name cannot be bound as a parameter, so it goes into the statement as text, and
        // this list limits it to the four switches.
        QStringList allowed { "IsBirth", "ishetong", "iszhen", "isjia" };
        QVERIFY(allowed.contains(switchOff));
        folder.db().execute(QStringLiteral("update baseset set %1=0").arg(switchOff));
        ScriptedMessages messages;
        MainWindowOnDay main;
        QStringList shown;
        for (const auto& message : messages.shown())
            shown << message.caption;
        QCOMPARE(shown, captions);
        QCOMPARE(TfrmBithSearch::instance() != nullptr, window);
        // The list and the birthday window take turns in the same place, so exactly one of them
        // shows.
        QCOMPARE(main->isListVisible(), !window);
    }

    void an_error_stops_the_later_reminders()
    {
        TestProgramFolder folder;
        fillDueEverything(folder.db());
        // Certificates come after contracts and before leave. The contract message therefore still
        // appears, the error follows, and the leave message must not come although a return is
        // due.
        folder.db().execute("drop table zhengjian");
        ScriptedMessages messages;
        MainWindowOnDay window;
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown()[0].caption, QStringLiteral("劳动合同到期提醒"));
        QCOMPARE(messages.shown()[1].kind, MessageKind::Error);
        QVERIFY(messages.shown()[1].text.contains("zhengjian"));
    }

    void the_command_puts_one_window_in_place_of_the_list()
    {
        TestProgramFolder folder;
        // With all four reminders off, the window can come only from the command.
        folder.db().execute("update baseset set IsBirth=0, ishetong=0, iszhen=0, isjia=0");
        ScriptedMessages messages;
        MainWindowOnDay window;
        window->runCommand("birthalert");
        TfrmBithSearch* birthdays = TfrmBithSearch::instance();
        QVERIFY(birthdays);
        // Its top-level window is the main window, which shows that it is embedded and not opened
        // as a window of its own.
        QCOMPARE(birthdays->window(), static_cast<QWidget*>(&*window));
        QVERIFY(birthdays->isVisible());
        QVERIFY(!window->isListVisible());
        QVERIFY(!window->tree()->isVisible());
        QVERIFY(window->centralWidget()->isAncestorOf(birthdays));
        // The layout may settle only after further events, so the size is compared repeatedly
        // until it fits.
        QTRY_COMPARE(birthdays->size(), window->centralWidget()->size());
        QCOMPARE(birthdays->windowTitle(), QStringLiteral("生日提醒"));

        // A second command must reuse the open window and not stack another one on it.
        window->runCommand("birthalert");
        QCOMPARE(TfrmBithSearch::instance(), birthdays);
        QCOMPARE(window->findChildren<TfrmBithSearch*>().size(), 1);

        QPointer<TfrmBithSearch> watched(birthdays);
        press(*birthdays, "CloseBtn");
        // The pointer clears once the window is really deleted. The list and the tree must be back
        // by then.
        QTRY_VERIFY(watched.isNull());
        QVERIFY(window->isListVisible());
        QVERIFY(window->tree()->isVisible());
        QCOMPARE(messages.shown().size(), 0);

        // Escape closes it too.
        window->runCommand("birthalert");
        watched = TfrmBithSearch::instance();
        QVERIFY(watched);
        // The key is sent to the grid's view and not to the window, so Escape has to work from
        // inside the list.
        watched->grid()->view()->setFocus();
        QTest::keyClick(watched->grid()->view(), Qt::Key_Escape);
        QTRY_VERIFY(watched.isNull());
        QVERIFY(window->isListVisible());
    }

    void the_command_needs_its_right()
    {
        TestProgramFolder folder;
        folder.db().execute("update baseset set IsBirth=0, ishetong=0, iszhen=0, isjia=0");
        MainWindowOnDay window;
        // The right is withdrawn after start-up, so the command must notice the change when it
        // runs and cannot rely on what held at login.
        folder.db().execute("update operator set birthalert=0");
        // No reminder is on, so it is enough to catch messages from here on.
        ScriptedMessages messages;
        window->runCommand("birthalert");
        QVERIFY(!TfrmBithSearch::instance());
        QCOMPARE(messages.lastText(), QStringLiteral("对不起，您没有这个权限！"));
        QVERIFY(window->isListVisible());
    }

    void period_pickers_show_month_and_day_and_search()
    {
        TestProgramFolder folder;
        fillDueEverything(folder.db());
        // Leaves just the birthday reminder on, so the window opens at start-up and no message is
        // on record when the test proper begins.
        folder.db().execute("update baseset set ishetong=0, iszhen=0, isjia=0");
        // Born on 31 May, the end day of the first search below. 003, born on 1 June, misses that
        // search by one day.
        addStaff(folder.db(), "004", "孙八", "1979-05-31");
        ScriptedMessages messages;
        MainWindowOnDay window;
        TfrmBithSearch* birthdays = TfrmBithSearch::instance();
        QVERIFY(birthdays);
        QCOMPARE(birthdays->findChild<QGroupBox*>("GroupBox1")->title(), QStringLiteral("提前 30 天提醒"));
        QCOMPARE(birthdays->startPicker()->date(), kToday);
        QCOMPARE(birthdays->endPicker()->date(), kToday.addDays(30));
        QCOMPARE(birthdays->findChild<QLineEdit*>("DT1Edt")->text(), QStringLiteral("12 月20 日"));
        QCOMPARE(birthdays->findChild<QLineEdit*>("DT2Edt")->text(), QStringLiteral("1 月19 日"));
        QCOMPARE(birthdays->grid()->view()->columnWidth(0), 80);
        QStringList titles;
        for (int c = 0; c < birthdays->model()->columnCount(); ++c)
            titles << birthdays->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList { "编号", "姓名", "性别", "出生日期", "部门" }));
        QCOMPARE(birthdays->model()->footerText(0), QStringLiteral("合计："));
        // The footer counts the listed people: 001 and 002.
        QCOMPARE(birthdays->model()->footerText(1), QStringLiteral("2"));

        // A date picked in the calendar shows at once in its cover.
        QCalendarWidget* calendar = birthdays->startPicker()->calendarWidget();
        // Selecting a date from code does not emit clicked(), so the signal is emitted by hand to
        // act as the user's click.
        calendar->setSelectedDate(QDate(2026, 5, 1));
        emit calendar->clicked(QDate(2026, 5, 1));
        QCOMPARE(birthdays->startPicker()->date(), QDate(2026, 5, 1));
        QCOMPARE(birthdays->findChild<QLineEdit*>("DT1Edt")->text(), QStringLiteral("5 月1 日"));
        birthdays->endPicker()->setDate(QDate(2026, 5, 31));
        QCOMPARE(birthdays->findChild<QLineEdit*>("DT2Edt")->text(), QStringLiteral("5 月31 日"));
        QCOMPARE(listed(*birthdays), (QStringList { "001", "002" })); // not searched yet
        press(*birthdays, "SearchBtn");
        QCOMPARE(listed(*birthdays), (QStringList { "004" }));
        QCOMPARE(messages.shown().size(), 0);

        birthdays->startPicker()->setDate(QDate(2026, 3, 1));
        birthdays->endPicker()->setDate(QDate(2026, 3, 1));
        press(*birthdays, "SearchBtn");
        // A search without hits empties the list as well as giving the message.
        QCOMPARE(listed(*birthdays), QStringList {});
        QCOMPARE(messages.lastText(), QStringLiteral("指定时间段内没有过生日的人员！"));
        QCOMPARE(messages.shown().last().caption, QStringLiteral("提醒"));

        birthdays->startPicker()->setDate(QDate(2026, 12, 1));
        // From 1 December to 1 December is a full year, so the four current people all appear
        // while the resigned R01 stays out.
        birthdays->endPicker()->setDate(QDate(2027, 12, 1));
        press(*birthdays, "SearchBtn");
        QCOMPARE(listed(*birthdays), (QStringList { "001", "002", "003", "004" }));

        window->activateWindow();
        // Focus starts on the end picker, so the last check proves that the refusal moved it to
        // the start picker. The window is activated first because hasFocus() needs an active
        // window.
        birthdays->endPicker()->setFocus();
        birthdays->endPicker()->setDate(QDate(2026, 11, 30));
        messages.clear();
        press(*birthdays, "SearchBtn");
        QCOMPARE(messages.lastText(), QStringLiteral("起始日期不能大于结束日期！"));
        QCOMPARE(messages.shown().last().caption, QStringLiteral("提醒"));
        // A refused search leaves the earlier result in place.
        QCOMPARE(listed(*birthdays), (QStringList { "001", "002", "003", "004" }));
        QTRY_VERIFY(birthdays->startPicker()->hasFocus());
    }

    void print_goes_through_birthalert_with_the_count()
    {
        TestProgramFolder folder;
        fillDueEverything(folder.db());
        folder.db().execute("update baseset set ishetong=0, iszhen=0, isjia=0");
        ScriptedMessages messages;
        MainWindowOnDay window;
        TfrmBithSearch* birthdays = TfrmBithSearch::instance();
        QVERIFY(birthdays);
        DialogScript script;
        QString pdf = QDir(folder.path()).filePath("birthalert.pdf");
        QString pdfText;
        // Runs during the click on PrintBtn, while the preview is open, because the export needs
        // the live dialog. The return value becomes the dialog's result.
        script.on("ReportPreviewDialog", [&](QDialog& dialog) {
            static_cast<ReportPreviewDialog&>(dialog).exportPdf(pdf);
            // The leading :: picks the helper function, since the local string has the same name.
            pdfText = ::pdfText(pdf);
            return int(QDialog::Rejected);
        });
        press(*birthdays, "PrintBtn");
        QCOMPARE(script.opened(), QStringList { "ReportPreviewDialog" });
        // The printed count matches the two listed people, and the resigned 赵六 must not appear in
        // the report.
        QVERIFY2(pdfText.contains(QStringLiteral("生日提醒人员数：2")), qPrintable(pdfText));
        QVERIFY(pdfText.contains(QStringLiteral("张三")));
        QVERIFY(pdfText.contains(QStringLiteral("1990-01-01")));
        QVERIFY(!pdfText.contains(QStringLiteral("赵六")));
        QCOMPARE(messages.shown().size(), 0);

        // Without its report file, printing gives a warning and no preview, so the check on
        // script.opened() at the end still finds a single entry.
        QVERIFY(QFile::remove(QDir(folder.context().folder().reportFolder()).filePath("birthalert.rmf")));
        press(*birthdays, "PrintBtn");
        QCOMPARE(messages.lastText(), QStringLiteral("找不到报表文件“birthalert.rmf”，重新安装软件可能会解决问题。"));
        QCOMPARE(messages.shown().last().caption, QStringLiteral("报表文件丢失"));
        QCOMPARE(messages.shown().last().kind, MessageKind::Warning);

        birthdays->startPicker()->setDate(QDate(2026, 3, 1));
        birthdays->endPicker()->setDate(QDate(2026, 3, 2));
        press(*birthdays, "SearchBtn");
        messages.clear();
        // The report file is still gone, yet the message speaks of the empty table, so the check
        // for rows has to come before the look for the file.
        press(*birthdays, "PrintBtn");
        QCOMPARE(messages.lastText(), QStringLiteral("表格内没有要打印的人员生日提醒资料！"));
        QCOMPARE(messages.shown().last().caption, QStringLiteral("提示"));
        // Export refuses an empty table as well, before any file dialog opens.
        press(*birthdays, "ExportBtn");
        QCOMPARE(messages.lastText(), QStringLiteral("表格内没有可导出的数据！"));
        QCOMPARE(script.opened(), QStringList { "ReportPreviewDialog" });
    }

    void export_writes_the_listed_birthdays()
    {
        TestProgramFolder folder;
        fillDueEverything(folder.db());
        folder.db().execute("update baseset set ishetong=0, iszhen=0, isjia=0");
        ScriptedMessages messages;
        MainWindowOnDay window;
        TfrmBithSearch* birthdays = TfrmBithSearch::instance();
        QVERIFY(birthdays);
        DialogScript script;
        QString target = QDir(folder.path()).filePath("生日.xlsx");
        QString proposed;
        script.on("QFileDialog", [&](QDialog& dialog) {
            auto& files = static_cast<QFileDialog&>(dialog);
            // The suggested name must be read before selectFile() replaces it.
            proposed = files.selectedFiles().value(0);
            files.selectFile(target);
            return int(QDialog::Accepted);
        });
        // Two calls on the same column end in descending order, so 002, born in 1990, comes ahead
        // of 001, born in 1980. The workbook must keep the order shown in the grid.
        birthdays->model()->toggleSortLevel(3); // 出生日期
        birthdays->model()->toggleSortLevel(3); // descending
        // Queued before the press, this answers no when asked whether to open the exported
        // workbook.
        messages.answerNext(false);
        press(*birthdays, "ExportBtn");
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("生日提醒.xlsx"));
        QVERIFY(QFileInfo(proposed).dir() == QDir(folder.context().folder().excelFolder()));
        QCOMPARE(messages.lastText(), QStringLiteral("数据导出成功！现在要打开查看吗？"));
        QList<QStringList> rows = XlsxCells::rows(target);
        // One heading row and the two listed people.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], (QStringList { "编号", "姓名", "性别", "出生日期", "部门" }));
        QCOMPARE(rows[1].value(0), QStringLiteral("002"));
        QCOMPARE(rows[2].value(1), QStringLiteral("张三"));
    }

    void settings_accept_a_cleared_box_with_no_days_and_refuse_none_when_ticked()
    {
        TestProgramFolder folder;
        fillDueEverything(folder.db());
        folder.db().execute("update baseset set ishetong=0, iszhen=0, isjia=0");
        ScriptedMessages messages;
        MainWindowOnDay window;
        TfrmBithSearch* birthdays = TfrmBithSearch::instance();
        QVERIFY(birthdays);
        press(*birthdays, "SetBtn");
        Tfrmbirthset* settings = Tfrmbirthset::instance();
        QVERIFY(settings);
        QVERIFY(settings->isVisible());
        QCOMPARE(settings->windowTitle(), QStringLiteral("生日提醒设置"));
        // A second press while the settings are open must lead to the same window.
        press(*birthdays, "SetBtn");
        QCOMPARE(Tfrmbirthset::instance(), settings);

        auto* box = settings->findChild<QCheckBox*>("IsBirthBox");
        auto* days = settings->findChild<QSpinBox*>("AlertDaysEdt");
        QVERIFY(box && days);
        QVERIFY(box->isChecked());
        QCOMPARE(days->value(), 30);

        // Ticked with no days: refused, the window stays.
        settings->activateWindow();
        days->setFocus();
        // Selecting all and deleting empties the field first, so the 0 replaces the 30 and is not
        // added to it.
        QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(days, Qt::Key_Backspace);
        QTest::keyClicks(days, "0");
        // Focus is moved off the number field, so the check below proves that the refusal puts it
        // back there.
        box->setFocus();
        press(*settings, "SureBtn");
        QCOMPARE(messages.lastText(), QStringLiteral("设置的提前提醒天数至少为1天！"));
        QCOMPARE(messages.shown().last().caption, QStringLiteral("提醒"));
        QCOMPARE(Tfrmbirthset::instance(), settings);
        QTRY_VERIFY(days->hasFocus());
        // A refusal must write nothing, so the stored 30 days remain.
        QCOMPARE(folder.db().scalar("select AlerDays from baseset").toInt(), 30);

        // Cleared box and an emptied field: accepted as off with 0 days.
        box->click();
        // The reminder is off by now, so an empty field is accepted and stored as 0.
        QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(days, Qt::Key_Backspace);
        QPointer<Tfrmbirthset> watched(settings);
        press(*settings, "SureBtn");
        QCOMPARE(messages.lastText(), QStringLiteral("生日提醒参数保存成功！"));
        QCOMPARE(messages.shown().last().caption, QStringLiteral("提示"));
        QTRY_VERIFY(watched.isNull());
        QCOMPARE(folder.db().scalar("select IsBirth from baseset").toInt(), 0);
        QCOMPARE(folder.db().scalar("select AlerDays from baseset").toInt(), 0);
        // The open birthday window takes over the saved number in its caption without being
        // reopened.
        QCOMPARE(birthdays->findChild<QGroupBox*>("GroupBox1")->title(), QStringLiteral("提前 0 天提醒"));

        // Ticked again with days typed: saved, and the list is not searched again.
        press(*birthdays, "SetBtn");
        settings = Tfrmbirthset::instance();
        QVERIFY(settings && settings != watched);
        QVERIFY(!settings->findChild<QCheckBox*>("IsBirthBox")->isChecked());
        settings->findChild<QCheckBox*>("IsBirthBox")->click();
        days = settings->findChild<QSpinBox*>("AlertDaysEdt");
        days->setFocus();
        // With the whole text selected, the typed 15 replaces the old value.
        QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(days, "15");
        press(*settings, "SureBtn");
        QCOMPARE(messages.lastText(), QStringLiteral("生日提醒参数保存成功！"));
        QCOMPARE(folder.db().scalar("select IsBirth from baseset").toInt(), 1);
        QCOMPARE(folder.db().scalar("select AlerDays from baseset").toInt(), 15);
        QCOMPARE(birthdays->findChild<QGroupBox*>("GroupBox1")->title(), QStringLiteral("提前 15 天提醒"));
        QCOMPARE(listed(*birthdays), (QStringList { "001", "002" }));
        // Fifteen days would end on 4 January, but the picker still shows 19 January, so saving
        // changes the caption and not the period. The list alone could not show this, as 001 and
        // 002 fall within both periods.
        QCOMPARE(birthdays->endPicker()->date(), kToday.addDays(30));
    }

    void closing_the_birthday_window_takes_its_settings_window_along()
    {
        TestProgramFolder folder;
        fillDueEverything(folder.db());
        folder.db().execute("update baseset set ishetong=0, iszhen=0, isjia=0");
        MainWindowOnDay window;
        TfrmBithSearch* birthdays = TfrmBithSearch::instance();
        QVERIFY(birthdays);
        press(*birthdays, "SetBtn");
        // Held by QPointer because the settings window is expected to be deleted without being
        // closed itself.
        QPointer<Tfrmbirthset> settings(Tfrmbirthset::instance());
        QVERIFY(settings);
        closeAndWait(birthdays);
        QTRY_VERIFY(settings.isNull());
        QVERIFY(window->isListVisible());
    }

    void screenshot_of_the_birthday_window()
    {
        // Saved in the screenshot folder when one is wanted, else in a folder of the test's own.
        QTemporaryDir own;
        QString folderOut = screenshotFolder(own.path());
        TestProgramFolder folder;
        fillDueEverything(folder.db());
        folder.db().execute("update baseset set ishetong=0, iszhen=0, isjia=0");
        MainWindowOnDay window;
        window->resize(1100, 700);
        TfrmBithSearch* birthdays = TfrmBithSearch::instance();
        QVERIFY(birthdays);
        // Gives the event loop time to lay out and paint before the picture is taken.
        QTest::qWait(100);
        QVERIFY(window->grab().save(QDir(folderOut).filePath("birthday-window.png")));
        press(*birthdays, "SetBtn");
        QTest::qWait(100);
        QVERIFY(Tfrmbirthset::instance()->grab().save(QDir(folderOut).filePath("birthday-settings.png")));
    }
};

// Real widgets need the QApplication that QTEST_MAIN creates. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(BirthdayWindowTest)
#include "tst_birthdaywindow.moc"
