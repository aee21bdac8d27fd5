/*
 * Checks how dates and other texts get from the keyboard into the staff table and back: which
 * spellings of a date are taken, which are refused, and what a save does to values the form can't
 * read. The date tests send real key and mouse events, because entering and leaving a field is
 * what selects, checks and rewrites its text. That needs an active window, so they show it and
 * wait for activation before the first key. The last two tests cover the statistics by department
 * and the language of Qt's file dialog.
 */
#include "app/ui/QtTranslations.h"
#include "base/ui/DateLineEdit.h"
#include "db/Database.h"
#include "records/RecordStore.h"
#include "records/ui/TfrmBaseAdd.h"
#include "records/ui/TfrmBaseedit.h"
#include "records/ui/Tfrmbasesearch.h"
#include "stats/CategoryStatistics.h"
#include "support/ChildControl.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/StaffListStandIn.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Compared as a whole text, so it has to match what the registration and search windows show to
// the letter.
const QString kWrongDate = QStringLiteral("请输入正确的日期格式！如：2008-08-08");

// How the clerk reaches the date field before typing.
enum class Reach { EnterFromPrevious, Click, SelectAll };

// Brings the focus into the date field in one of three ways, because each can leave a different
// selection and caret behind. In the first two the focus is put on the previous widget, so that
// the key or the click is what really enters the field.
void reach(QWidget& previous, DateLineEdit& date, Reach how)
{
    switch (how) {
    case Reach::EnterFromPrevious:
        previous.setFocus();
        // The key goes to the widget that really holds the focus, as a key press from the clerk
        // would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        break;
    case Reach::Click:
        previous.setFocus();
        // A third of the way across and at half height, so the click lands inside the field and
        // not on its edge.
        QTest::mouseClick(&date, Qt::LeftButton, {}, QPoint(date.width() / 3, date.height() / 2));
        break;
    case Reach::SelectAll:
        date.setFocus();
        // End drops any selection left from entering the field, so the whole text is selected by
        // Ctrl+A alone.
        QTest::keyClick(&date, Qt::Key_End);
        QTest::keyClick(&date, Qt::Key_A, Qt::ControlModifier);
        break;
    }
}

// Types into the field reached as the clerk does and leaves it with Enter.
void typeDate(QWidget& previous, DateLineEdit& date, Reach how, const QString& keys)
{
    reach(previous, date, how);
    // The focus may arrive a little later, so this keeps trying for a while. If it fails, it
    // leaves only this helper: the test is marked as failed, but its remaining lines still run.
    QTRY_COMPARE(QApplication::focusWidget(), &date);
    // Nothing is cleared before typing, so the result is right only if the way into the field made
    // the new keys replace the old text. Without any keys, Backspace empties the field instead.
    if (keys.isEmpty())
        QTest::keyClick(&date, Qt::Key_Backspace);
    else
        QTest::keyClicks(&date, keys);
    // Leaving the field is what checks the text and rewrites it, so callers can compare the
    // outcome straight after this.
    QTest::keyClick(&date, Qt::Key_Return);
}

qint64 addPerson(Database& db, const QString& number, const QString& name)
{
    return StaffRow(number, name).set("sflz", 0).set("gl", 3).set("bdwgl", 2).addTo(db);
}

// Returns the QVariant and not a text, so that a caller can tell a null column from an empty one.
QVariant cell(Database& db, const QString& column, qint64 id)
{
    return db.scalar(QStringLiteral("select %1 from baseinfo where id=?").arg(column), { id });
}

// Crosses 3 ways into the field with 8 typed texts, which makes 24 rows. Half of them are accepted
// and come out padded, such as 1988.7.5 as 1988-07-05. The others have an empty "shown": a day or
// month that doesn't exist, a date without its day, and one that starts with the day.
void addTypedDateRows()
{
    QTest::addColumn<Reach>("how");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown"); // empty: refused
    const std::pair<Reach, const char*> ways[] = { { Reach::EnterFromPrevious, "after Enter" },
        { Reach::Click, "after a click" }, { Reach::SelectAll, "select-all then type" } };
    const std::pair<const char*, const char*> typed[] = { { "1988-07-15", "1988-07-15" }, { "1988/7/15", "1988-07-15" },
        { "1988.7.5", "1988-07-05" }, { "19880715", "1988-07-15" }, { "2023-02-30", "" }, { "1988-13-01", "" },
        { "1988-7", "" }, { "15.7.1988", "" } };
    for (const auto& [how, way] : ways) {
        for (const auto& [keys, shown] : typed) {
            // The way and the keys make up the row's name, so a failure tells which combination
            // broke.
            QTest::addRow("%s, %s", way, keys) << how << QString::fromUtf8(keys) << QString::fromUtf8(shown);
        }
    }
}

} // namespace

// Lets QTest keep a Reach in a data column and QFETCH read it back. The macro specialises a Qt
// template and therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Reach)

class DataEntryTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with the test below by name, so the two must be renamed together or the
    // test loses its rows.
    void registration_takes_the_typed_birth_date_as_a_whole_data()
    {
        addTypedDateRows();
    }

    // A refused date has to stay visible as typed, draw the focus back and keep the record from
    // being saved. An accepted one is rewritten at once, lets the focus move on and is stored in
    // the rewritten form.
    void registration_takes_the_typed_birth_date_as_a_whole()
    {
        QFETCH(Reach, how);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        TestProgramFolder folder;
        ScriptedMessages messages;
        TfrmBaseAdd window({});
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* birth = child<DateLineEdit>(window, "BirthDate");

        typeDate(*child<QComboBox>(window, "SexCmb"), *birth, how, keys);

        if (shown.isEmpty()) {
            QCOMPARE(messages.lastText(), kWrongDate);
            QCOMPARE(messages.shown().last().caption, QStringLiteral("提示"));
            QTRY_COMPARE(QApplication::focusWidget(), birth);
            QCOMPARE(birth->text(), keys);
            // Nor does saving take it.
            child<QLineEdit>(window, "IDEdt")->setText(QStringLiteral("0100"));
            // Number and name are filled in, so the date is the only thing left that can stop the
            // save.
            child<QLineEdit>(window, "NameEdt")->setText(QStringLiteral("张三"));
            child<QWidget>(window, "AddBtn")->setFocus();
            // Moving the focus out of the date field may already show the message once. It is
            // cleared here, so the one compared next must come from the click on AddBtn.
            messages.clear();
            qobject_cast<QAbstractButton*>(child<QWidget>(window, "AddBtn"))->click();
            QCOMPARE(messages.lastText(), kWrongDate);
            QCOMPARE(RecordStore::currentCount(folder.db()), 0);
            return;
        }
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(birth->text(), shown);
        // Enter passes on to the next field only if the date was accepted.
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(window, "NationCmb"));
        child<QLineEdit>(window, "IDEdt")->setText(QStringLiteral("0100"));
        child<QLineEdit>(window, "NameEdt")->setText(QStringLiteral("张三"));
        qobject_cast<QAbstractButton*>(child<QWidget>(window, "AddBtn"))->click();
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        // A person who wasn't found gives the id 0 here, which avoids reading an empty optional.
        qint64 id = RecordStore::findCurrent(folder.db(), QStringLiteral("0100")).value_or(0);
        QCOMPARE(cell(folder.db(), QStringLiteral("BirthDate"), id).toString(), shown);
    }

    // Uses a bare DateLineEdit between two plain inputs, so that Tab has somewhere to go. The same
    // empty field is refused first and let through after setEmptyAllowed(true).
    void date_field_empty_where_allowed_refused_where_not()
    {
        ScriptedMessages messages;
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* date = new DateLineEdit(&window);
        auto* after = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* field :
            { static_cast<QWidget*>(before), static_cast<QWidget*>(date), static_cast<QWidget*>(after) })
            layout->addWidget(field);
        date->setDate(QDate(2026, 1, 5));
        // Differs from kWrongDate only in the year, 2007 instead of 2008, which shows that the
        // field uses the text it was given.
        date->setWrongDateMessage(QStringLiteral("请输入正确的日期格式！如：2007-08-08"));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        date->setFocus();
        date->selectAll();
        QTest::keyClick(date, Qt::Key_Delete);
        QTest::keyClick(date, Qt::Key_Tab);
        QCOMPARE(messages.lastText(), QStringLiteral("请输入正确的日期格式！如：2007-08-08"));
        // The refusal sends the focus back to the field, possibly a little later, hence the
        // repeated comparison.
        QTRY_COMPARE(QApplication::focusWidget(), date);

        messages.clear();
        date->setEmptyAllowed(true);
        // The field is still empty and focused from the refusal, so the same key now shows the
        // effect of the changed setting alone.
        QTest::keyClick(date, Qt::Key_Tab);
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(QApplication::focusWidget(), after);
        QCOMPARE(date->storedText(), QString());
        QVERIFY(!date->date().isValid());
    }

    void search_range_typed_after_enter_finds_the_people_born_in_it()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // The birth dates sit around the range 1980-01-01 to 1980-12-31: one on its first day, one
        // inside, one a day before it and one a day after. A start that left out its own day would
        // lose 001.
        db.execute(QStringLiteral("insert into baseinfo (BID, Name, BirthDate, sflz) values "
                                  "('001', '甲', '1980-01-01', 0), ('002', '乙', '1980-06-30', 0), "
                                  "('003', '丙', '1979-12-31', 0), ('004', '丁', '1981-01-01', 0)"));
        ScriptedMessages messages;
        StaffListStandIn list(db);
        Tfrmbasesearch window(list);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        child<QComboBox>(window, "TiaoJianCmb")->setCurrentText(QStringLiteral("出生日期"));
        auto* from = child<DateLineEdit>(window, "DTP1");
        auto* to = child<DateLineEdit>(window, "DTP2");

        // A click into the start, then Tab into the end (which takes the whole text, as Enter does).
        child<QComboBox>(window, "TiaoJianCmb")->setFocus();
        // The focus was put on the combo box just before, so this click is what enters the start
        // field.
        QTest::mouseClick(from, Qt::LeftButton, {}, QPoint(from->width() / 3, from->height() / 2));
        QTRY_COMPARE(QApplication::focusWidget(), from);
        QTest::keyClicks(from, QStringLiteral("1980-01-01"));
        QTest::keyClick(from, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), to);
        // Typed with slashes on purpose: leaving the field has to turn it into 1980-12-31 before
        // the search uses it.
        QTest::keyClicks(to, QStringLiteral("1980/12/31"));
        QTest::keyClick(to, Qt::Key_Tab);
        QCOMPARE(from->text(), QStringLiteral("1980-01-01"));
        QCOMPARE(to->text(), QStringLiteral("1980-12-31"));
        child<QPushButton>(window, "SearchBtn")->click();

        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(list.numbers(), (QStringList { "001", "002" }));
    }

    // February has no 30th, so the search must show the message, hand nothing to the list and not
    // accept the window.
    void search_refuses_a_range_end_that_is_no_date()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        StaffListStandIn list(folder.db());
        Tfrmbasesearch window(list);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        child<QComboBox>(window, "TiaoJianCmb")->setCurrentText(QStringLiteral("出生日期"));
        auto* to = child<DateLineEdit>(window, "DTP2");
        to->setFocus();
        to->selectAll();
        QTest::keyClicks(to, QStringLiteral("1980-02-30"));
        // click() doesn't take the focus out of the date field, so the search itself has to notice
        // the wrong date.
        child<QPushButton>(window, "SearchBtn")->click();

        QCOMPARE(messages.lastText(), kWrongDate);
        // A search that found nobody would give 0. The -1 shows that the list received no result
        // at all.
        QCOMPARE(list.headCount(), -1);
        QVERIFY(window.result() != QDialog::Accepted);
    }

    // An untouched field must be saved exactly as it was stored, even where the form can't read it
    // as a date. Otherwise opening and saving a record would silently change data that nobody
    // edited.
    void stored_values_the_form_cannot_show_survive_an_untouched_save()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        qint64 id = addPerson(db, QStringLiteral("0001"), QStringLiteral("甲"));
        // Plain SQL can store what typing in the form wouldn't leave there: a day that doesn't
        // exist, a date with slashes, and texts outside the usual choices. JobDate is a proper
        // date, to compare with.
        db.execute(QStringLiteral("update baseinfo set BirthDate='1990-02-30', EmployDate='2001/1/15', "
                                  "JobDate='1995-07-01', Hkgk='待定', Nation='未列民族', Department=null where id=?"),
            { id });
        ScriptedMessages messages;
        TfrmBaseedit window({ id }, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        auto* birth = child<DateLineEdit>(window, "BirthDate");
        QCOMPARE(birth->text(), QStringLiteral("1990-02-30"));
        // The unreadable date is kept in view and marked with a tooltip, while the valid CJGZDate
        // stays unmarked.
        QVERIFY(birth->isMarked());
        QCOMPARE(birth->toolTip(), QStringLiteral("日期格式不正确"));
        QCOMPARE(child<DateLineEdit>(window, "InDanWeiDate")->text(), QStringLiteral("2001/1/15"));
        QVERIFY(!child<DateLineEdit>(window, "CJGZDate")->isMarked());
        QCOMPARE(child<QComboBox>(window, "HkgkEdt")->currentText(), QStringLiteral("待定"));
        saveScreenshot(window, QStringLiteral("record_kept_values.png"));
        // Walking through the marked field with Enter is no edit: nothing is refused.
        auto* sex = child<QComboBox>(window, "SexCmb");
        sex->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Compared without waiting: Enter in SexCmb has to have moved the focus to the birth date
        // by the time the key event returns.
        QCOMPARE(QApplication::focusWidget(), birth);
        QTest::keyClick(birth, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(window, "NationCmb"));
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(birth->text(), QStringLiteral("1990-02-30"));
        qobject_cast<QAbstractButton*>(child<QWidget>(window, "SaveBtn"))->click();

        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(cell(db, QStringLiteral("BirthDate"), id).toString(), QStringLiteral("1990-02-30"));
        // Not rewritten as 2001-01-15: only a date that was edited takes the standard form.
        QCOMPARE(cell(db, QStringLiteral("EmployDate"), id).toString(), QStringLiteral("2001/1/15"));
        QCOMPARE(cell(db, QStringLiteral("JobDate"), id).toString(), QStringLiteral("1995-07-01"));
        QCOMPARE(cell(db, QStringLiteral("Hkgk"), id).toString(), QStringLiteral("待定"));
        QCOMPARE(cell(db, QStringLiteral("Nation"), id).toString(), QStringLiteral("未列民族"));
        // A missing text is written back as the empty text it was shown as.
        QVariant department = cell(db, QStringLiteral("Department"), id);
        // Both a null and an empty value turn into an empty text, so isNull() is what tells them
        // apart.
        QVERIFY(!department.isNull());
        QCOMPARE(department.toString(), QString());
    }

    // The counterpart of the untouched save: once the field is edited, the new text is checked
    // like any other. 1990.2.28 replaces the unreadable 1990-02-30, removes the mark and is stored
    // as 1990-02-28.
    void an_edited_unreadable_date_is_stored_as_typed_date()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        qint64 id = addPerson(db, QStringLiteral("0001"), QStringLiteral("甲"));
        db.execute(QStringLiteral("update baseinfo set BirthDate='1990-02-30' where id=?"), { id });
        ScriptedMessages messages;
        TfrmBaseedit window({ id }, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* birth = child<DateLineEdit>(window, "BirthDate");

        typeDate(*child<QComboBox>(window, "SexCmb"), *birth, Reach::EnterFromPrevious, QStringLiteral("1990.2.28"));
        QVERIFY(!birth->isMarked());
        qobject_cast<QAbstractButton*>(child<QWidget>(window, "SaveBtn"))->click();

        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(cell(db, QStringLiteral("BirthDate"), id).toString(), QStringLiteral("1990-02-28"));
    }

    // Three people are counted: 0001 in 总部, 0002 with a null department and 0003, registered here,
    // with an empty one. Null and empty have to fall into the same group, or the statistics would
    // show people without a department twice.
    void registration_stores_empty_texts_and_department_statistics_add_up()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addPerson(db, QStringLiteral("0001"), QStringLiteral("甲"));
        // This update has no where clause and so touches every row. It has to run before 0002 is
        // inserted, whose department must stay null.
        db.execute(QStringLiteral("update baseinfo set Department='总部'"));
        db.execute(QStringLiteral("insert into baseinfo (BID, Name, sflz, Department) values ('0002', '乙', 0, null)"));
        ScriptedMessages messages;
        TfrmBaseAdd window({});
        child<QLineEdit>(window, "IDEdt")->setText(QStringLiteral("0003"));
        // The blanks around the name have to go, and the native place below, which is nothing but
        // blanks, has to be stored as an empty text.
        child<QLineEdit>(window, "NameEdt")->setText(QStringLiteral("  丙 "));
        child<QLineEdit>(window, "JiGuanEdt")->setText(QStringLiteral("   "));
        qobject_cast<QAbstractButton*>(child<QWidget>(window, "AddBtn"))->click();
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));

        qint64 id = RecordStore::findCurrent(db, QStringLiteral("0003")).value_or(0);
        QCOMPARE(cell(db, QStringLiteral("Name"), id).toString(), QStringLiteral("丙"));
        // Fields left alone in the form are stored as empty texts, not as null. The column name is
        // passed on as the message, so a failure says which one was wrong.
        for (const char* column : { "Department", "NativePlace", "Cym", "Sex", "Hkgk", "grjl" }) {
            QVariant value = cell(db, QLatin1String(column), id);
            QVERIFY2(!value.isNull() && value.toString().isEmpty(), column);
        }
        std::vector<StatGroup> groups = CategoryStatistics::count(db, StatCategory::Department, QDate(2026, 1, 1));
        qint64 total = CategoryStatistics::currentStaff(db);
        double percent = 0;
        for (const StatTableLine& line : CategoryStatistics::tableLines(groups, total))
            percent += line.percentage.chopped(1).toDouble();
        QCOMPARE(groups.size(), size_t(2));
        // The group without a department comes first with 2 of the 3 people. The shares are about
        // 66.67 and 33.33, and qRound() absorbs what rounding them leaves over or short of 100.
        QCOMPARE(groups.front().count, qint64(2));
        QCOMPARE(qRound(percent), 100);
    }

    void standard_file_dialog_speaks_chinese()
    {
        // The translations have to be loaded before the dialog is built, since its button texts
        // are looked up while it is being set up.
        QVERIFY(loadQtTranslations());
        QFileDialog dialog(nullptr, QStringLiteral("导出Excel文件"));
        // Only Qt's own dialog has the child widgets searched below and takes its texts from Qt's
        // translations; a native one belongs to the platform.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.show();
        saveScreenshot(dialog, QStringLiteral("file_dialog.png"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QStringList texts;
        for (QAbstractButton* button : buttons->buttons())
            texts << button->text();
        // The &S belongs to the translated text and marks the shortcut key. On failure all button
        // texts are printed, separated by bars.
        QVERIFY2(texts.contains(QStringLiteral("保存(&S)")) && texts.contains(QStringLiteral("取消")),
            qPrintable(texts.join(QLatin1Char('|'))));
    }
};

// Makes the QApplication that the windows, key events and focus changes need, then runs the
// private slots as tests.
QTEST_MAIN(DataEntryTest)
#include "tst_dataentry.moc"
