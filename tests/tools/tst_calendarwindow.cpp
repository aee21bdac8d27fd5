/*
 * Drives the calendar window and its month grid with key presses, mouse clicks and accessibility
 * queries, and compares the selected date, hint texts and painted pictures with fixed
 * expectations. The first test goes through the dialog command with a handler in place; the others
 * build a TLssCalendar or TfrmWNL directly. SetDate gives a known starting day, an event or query
 * follows, and the result is read back from the widget.
 */
#include "base/ui/DialogRunner.h"
#include "support/Screenshot.h"
#include "tools/CalendarDay.h"
#include "tools/ui/TLssCalendar.h"
#include "tools/ui/TfrmWNL.h"
#include "tools/ui/ToolCommands.h"

#include <QAccessible>
#include <QtTest>

class CalendarWindowTest : public QObject {
    Q_OBJECT

private slots:
    void window_opens_on_today()
    {
        // The handler fills both through reference captures. Had it not run, title would stay
        // empty and shown null, so the checks at the end would fail.
        QString title;
        QDate shown;
        DialogRunner::setHandler([&](QDialog& dialog) {
            dialog.show();
            title = dialog.windowTitle();
            shown = static_cast<TfrmWNL&>(dialog).calendar()->Date();
            saveScreenshot(dialog, QStringLiteral("calendar-today.png"));
            return QDialog::Rejected;
        });
        // Read before and after, so a run across midnight cannot fail.
        const QDate before = QDate::currentDate();
        openPerpetualCalendar(nullptr);
        const QDate after = QDate::currentDate();
        // The handler refers to locals of this function, so it is taken down before they go out of
        // scope, and before a failing check can return early.
        DialogRunner::setHandler(nullptr);
        QCOMPARE(title, QStringLiteral("万年历查询"));
        QVERIFY2(shown == before || shown == after, qPrintable(shown.toString(Qt::ISODate)));
    }

    // Every row starts from Monday 20 May 2019. Up and Down move by a week, 20 - 7 = 13 and 20 + 7
    // = 27, while Home and End stay inside the month.
    void keys_move_the_selection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << QDate(2019, 4, 20);
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << QDate(2019, 6, 20);
        QTest::newRow("Home") << int(Qt::Key_Home) << QDate(2019, 5, 1);
        QTest::newRow("End") << int(Qt::Key_End) << QDate(2019, 5, 31);
        QTest::newRow("Left") << int(Qt::Key_Left) << QDate(2019, 5, 19);
        QTest::newRow("Right") << int(Qt::Key_Right) << QDate(2019, 5, 21);
        QTest::newRow("Up") << int(Qt::Key_Up) << QDate(2019, 5, 13);
        QTest::newRow("Down") << int(Qt::Key_Down) << QDate(2019, 5, 27);
    }

    void keys_move_the_selection()
    {
        QFETCH(int, key);
        QFETCH(QDate, expected);
        TLssCalendar calendar;
        calendar.SetDate(QDate(2019, 5, 20));
        QTest::keyClick(&calendar, Qt::Key(key));
        QCOMPARE(calendar.Date(), expected);
    }

    void enter_raises_the_click_and_dates_outside_the_range_are_ignored()
    {
        TLssCalendar calendar;
        QSignalSpy clicks(&calendar, &TLssCalendar::clicked);
        calendar.SetDate(QDate(1900, 1, 15));
        QTest::keyClick(&calendar, Qt::Key_Return);
        QCOMPARE(clicks.size(), 1);
        // One month back from 15 January 1900 is 15 December 1899, outside the range, so the key
        // must leave the date alone.
        QTest::keyClick(&calendar, Qt::Key_PageUp);
        QCOMPARE(calendar.Date(), QDate(1900, 1, 15));
        // A date past the end is dropped whole, not moved to the nearest allowed day: the
        // selection stays in 1900.
        calendar.SetDate(QDate(2101, 1, 1));
        QCOMPARE(calendar.Date(), QDate(1900, 1, 15));
        calendar.SetDate(QDate(2100, 12, 31));
        QTest::keyClick(&calendar, Qt::Key_Right);
        QCOMPARE(calendar.Date(), QDate(2100, 12, 31));
    }

    void mouse_on_arrows_and_days()
    {
        TLssCalendar calendar;
        calendar.resize(700, 520);
        calendar.SetDate(QDate(2019, 5, 20));
        const TLssCalendar::Arrow arrows[] = { TLssCalendar::PreviousYear, TLssCalendar::PreviousMonth,
            TLssCalendar::NextMonth, TLssCalendar::NextYear };
        // The clicks add up, so the order of the arrows matters: back a year to May 2018, back a
        // month to April, forward to May, forward a year to the starting day.
        const QDate after[] = { QDate(2018, 5, 20), QDate(2018, 4, 20), QDate(2018, 5, 20), QDate(2019, 5, 20) };
        const QString hints[] = { QStringLiteral("上一年"), QStringLiteral("上一月"), QStringLiteral("下一月"),
            QStringLiteral("下一年") };
        for (int i = 0; i < 4; ++i) {
            const QPoint centre = calendar.arrowRect(arrows[i]).center();
            QCOMPARE(calendar.hintAt(centre), hints[i]);
            QTest::mouseClick(&calendar, Qt::LeftButton, {}, centre);
            QCOMPARE(calendar.Date(), after[i]);
        }
        // The first cell of May 2019 is Sunday 28 April; cell 23 is 21 May.
        QCOMPARE(calendar.dayOfCell(0), QDate(2019, 4, 28));
        QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.cellRect(23).center());
        QCOMPARE(calendar.Date(), QDate(2019, 5, 21));
        // The selection is now on 21 May, yet cell 22 answers for 20 May: the hint follows the
        // point asked about.
        QVERIFY(
            calendar.hintAt(calendar.cellRect(22).center()).startsWith(QStringLiteral("公元= 2019年5月20日 星期一")));
        QCOMPARE(calendar.hintAt(calendar.weekRect().center()), QString());
    }

    void day_cells_tell_their_whole_texts_to_assistive_technology()
    {
        TLssCalendar calendar;
        calendar.resize(420, 320); // small enough to cut festival names short
        calendar.SetDate(QDate(2020, 10, 1));
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&calendar);
        QVERIFY(table);
        QCOMPARE(table->childCount(), 42);
        // The day of the month with the most festival text.
        int cell = 0;
        QString feasts;
        for (int i = 0; i < 42; ++i) {
            QString text = CalendarDay::festivalText(calendar.dayOfCell(i), MonthViewFestivals::standard());
            if (calendar.dayOfCell(i).month() == 10 && text.size() > feasts.size()) {
                cell = i;
                feasts = text;
            }
        }
        QVERIFY(!feasts.isEmpty());
        // The chosen day is also in October 2020, so the grid keeps its first cell and the index
        // stays good for the child lookup.
        calendar.SetDate(calendar.dayOfCell(cell));
        QAccessibleInterface* day = table->child(cell);
        QVERIFY(day);
        QCOMPARE(day->role(), QAccessible::Cell);
        QVERIFY(day->text(QAccessible::Name).startsWith(QString::number(calendar.dayOfCell(cell).day()) + ' '));
        QVERIFY(day->text(QAccessible::Name).endsWith(feasts));
        QVERIFY(day->state().selected);
        QVERIFY(day->text(QAccessible::Description).endsWith(QStringLiteral("节日= ") + feasts));
        // QAccessible rectangles and childAt both use screen coordinates, so the centre needs no
        // mapping. Comparing pointers demands the same interface object for the same cell.
        QCOMPARE(table->childAt(day->rect().center().x(), day->rect().center().y()), day);
        QCOMPARE(table->indexOfChild(day), cell);
    }

    // 1 September 2019 is a Sunday, so the top row is 25 to 31 August; cell 41 is 41 days after 25
    // August, which is 5 October.
    void month_starting_on_sunday_shows_the_whole_week_before()
    {
        TLssCalendar calendar;
        calendar.resize(700, 520);
        calendar.SetDate(QDate(2019, 9, 10));
        QCOMPARE(calendar.dayOfCell(0), QDate(2019, 8, 25));
        QCOMPARE(calendar.dayOfCell(7), QDate(2019, 9, 1));
        QCOMPARE(calendar.dayOfCell(41), QDate(2019, 10, 5));
    }

    // Three months as they look (saved when screenshots are wanted): each paints a
    // whole picture of its own.
    void month_views_for_looking_at()
    {
        const QDate months[] = { QDate(2020, 1, 24), QDate(2017, 7, 23), QDate(2023, 3, 22) };
        QList<QImage> pictures;
        for (const QDate& date : months) {
            TfrmWNL window;
            window.show();
            window.calendar()->SetDate(date);
            QImage picture = window.calendar()->grab().toImage();
            QVERIFY(!picture.isNull());
            // The grabbed picture is measured in device pixels: at a ratio of 2 it is twice the
            // widget's width and height.
            QCOMPARE(picture.size(), window.calendar()->size() * window.calendar()->devicePixelRatio());
            for (const QImage& earlier : pictures)
                QVERIFY(picture != earlier);
            pictures << picture;
            saveScreenshot(window, QStringLiteral("calendar-%1.png").arg(date.toString(QStringLiteral("yyyyMM"))));
        }
    }
};

QTEST_MAIN(CalendarWindowTest)
#include "tst_calendarwindow.moc"
