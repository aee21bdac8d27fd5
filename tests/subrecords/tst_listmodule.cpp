/*
 * Tests the general list module code with a small module defined here over the notes table, so
 * that no real module's descriptor influences the result. The lower tests call SubrecordStore and
 * SubrecordQueries directly: text is checked, turned into a stored value, saved, and read back
 * through a GridModel. The upper ones drive the entry dialog and the list window, which find the
 * same database through the TestProgramFolder. That folder therefore has to be created before any
 * store or window and outlive them.
 */
#include "base/Money.h"
#include "db/Database.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "subrecords/SubrecordModule.h"
#include "subrecords/SubrecordQueries.h"
#include "subrecords/SubrecordStore.h"
#include "subrecords/ui/SubrecordEntryDialog.h"
#include "subrecords/ui/SubrecordListWindow.h"
#include "support/DialogScript.h"
#include "support/FixedToday.h"
#include "support/ListModuleDriver.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QAccessible>
#include <QtTest>

// Every "today" in these tests, fixed so that no result moves at midnight.
const QDate kToday(2024, 5, 15);

using namespace ListModuleDriver;

namespace {

// A module of its own over the notes table: no employee link, one field of each kind.
SubrecordModule notesModule()
{
    using Kind = EntryField::Kind;
    // Other tests rely on the order of the lists below: search item 0 is the title and item 1 the
    // date range, and an entry read from the store has its date, type and title at positions 0, 1
    // and 2.
    SubrecordModule m;
    m.table = "daily";
    m.listWindow = "NotesList";
    m.entryDialog = "NotesEntry";
    // Without the link the entry dialog has no employee number field, and records are saved with
    // no employee at all.
    m.employeeLink = false;
    m.deleteNameField = "daily.DailyTitle";
    m.texts.deleteAfter = "〗吗？";
    m.texts.savedAfterAdd = "保存成功！";
    m.texts.savedAfterEdit = "修改成功！";
    m.columns = { { "daily.DailyDate", "DailyDate", "日期", 90, GridValueKind::Date },
        { "daily.DailyType", "DailyType", "类别", 80 }, { "daily.DailyTitle", "DailyTitle", "标题", 120 } };
    // The third column has no footer cell, so just two texts are expected from the footer.
    m.footer = { { "daily.DailyDate", GridFooterCell::Kind::Text, "合计:", {} },
        { "daily.DailyType", GridFooterCell::Kind::Count, {}, {} } };
    m.searchItems = { { "标题", "daily.DailyTitle" }, { "日期", "daily.DailyDate", SearchItem::Kind::DateRange } };
    EntryField date { "DailyDate", "DateEdt", "日期", Kind::DatePicker };
    // The date survives a successful add, while the title and memo are emptied for the next note.
    date.keepAfterAdd = true;
    EntryField type { "DailyType", "TypeCmb", "类别", Kind::Choice };
    type.choices = { "工作", "会议" };
    type.initial = EntryField::Default::FirstChoice;
    // The last value is the refusal shown when the title is left empty, which makes this the
    // required field of the module.
    EntryField title { "DailyTitle", "TitleEdt", "标题", Kind::Text, "请填写标题！" };
    EntryField memo { "Memo", "MemoEdt", "内容", Kind::Memo };
    m.entryFields = { date, type, title, memo };
    return m;
}

// Builds a bare field with no required text, so a refusal can come from the kind alone. Its object
// name, CEdt, is what a refusal must name as the place to put the focus.
EntryField fieldOf(EntryField::Kind kind)
{
    return EntryField { "C", "CEdt", "栏", kind };
}

// Runs a query the way the grid does and returns one column as text, in listed order. fetchAll()
// comes before the loop because rowCount() covers the rows loaded so far.
QStringList listed(Database& db, const GridSource& source, const QString& field)
{
    GridModel model(db);
    model.setColumns({ { field, QStringLiteral("列"), 80 } });
    model.setSource(source);
    model.fetchAll();
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.value(row, field).toString();
    return values;
}

} // namespace

// The fixed date is a member, so it holds from the construction of the test object to its end and
// covers each test in the class.
class ListModuleTest : public QObject {
    Q_OBJECT

    FixedToday m_today { kToday };

private slots:
    // Typed, stored and shown are three separate forms of one value. An empty date is stored as
    // null, but empty money and numbers become 0 and are shown as "0". The kind is passed as an
    // int and cast back in the test.
    void each_field_kind_round_trips_typed_text_to_stored_value_and_back_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        using Kind = EntryField::Kind;
        QTest::newRow("text trimmed") << int(Kind::Text) << " 办公室 " << QVariant("办公室") << "办公室";
        QTest::newRow("memo keeps lines") << int(Kind::Memo) << "一\n二" << QVariant("一\n二") << "一\n二";
        QTest::newRow("choice") << int(Kind::Choice) << "会议" << QVariant("会议") << "会议";
        QTest::newRow("date short form") << int(Kind::Date) << "2019-3-1" << QVariant("2019-03-01") << "2019-03-01";
        QTest::newRow("date slashes") << int(Kind::Date) << "2019/12/31" << QVariant("2019-12-31") << "2019-12-31";
        QTest::newRow("empty date is null") << int(Kind::Date) << "" << QVariant() << "";
        QTest::newRow("picker date") << int(Kind::DatePicker) << "2020.2.29" << QVariant("2020-02-29") << "2020-02-29";
        // Money is stored as a whole number of ten-thousandths, so 3500 becomes 3500 * 10000 =
        // 35000000 and 0.0001 becomes 1.
        QTest::newRow("money whole") << int(Kind::Money) << "3500" << QVariant(qint64(35000000)) << "3500";
        QTest::newRow("money decimals") << int(Kind::Money) << "1234.5" << QVariant(qint64(12345000)) << "1234.5";
        QTest::newRow("money smallest unit") << int(Kind::Money) << "0.0001" << QVariant(qint64(1)) << "0.0001";
        QTest::newRow("money empty is 0") << int(Kind::Money) << "" << QVariant(qint64(0)) << "0";
        QTest::newRow("number") << int(Kind::Number) << "12" << QVariant(qint64(12)) << "12";
        QTest::newRow("number empty is 0") << int(Kind::Number) << " " << QVariant(qint64(0)) << "0";
    }

    // Follows a valid text through checkField(), storedValue() and shownText(). checkField()
    // returns nothing when the text is acceptable.
    void each_field_kind_round_trips_typed_text_to_stored_value_and_back()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        EntryField field = fieldOf(EntryField::Kind(kind));
        QVERIFY(!SubrecordStore::checkField(field, typed, true));
        QVariant value = SubrecordStore::storedValue(field, typed);
        // Null is compared first, since an empty text and a null would look the same as strings.
        // Other values are then compared by their text.
        QCOMPARE(value.isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(value.toString(), stored.toString());
        // Shows the stored value and not the typed text, so "2019-3-1" has to come back as
        // "2019-03-01".
        QCOMPARE(SubrecordStore::shownText(field, value), shown);
    }

    void text_that_is_not_of_the_field_kind_is_refused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        using Kind = EntryField::Kind;
        const QString money = "输入的不是货币型数据！请检查。";
        const QString date = "请输入正确的日期格式！如：2008-08-08";
        QTest::newRow("two points") << int(Kind::Money) << "1.2.3" << money;
        QTest::newRow("letters") << int(Kind::Money) << "abc" << money;
        // A fifth decimal is finer than the stored unit: 1.23456 would be 12345.6 units. It is
        // refused, not rounded.
        QTest::newRow("five decimals") << int(Kind::Money) << "1.23456" << money;
        QTest::newRow("no such day") << int(Kind::Date) << "2019-02-30" << date;
        // A plain date may be empty, as the test above shows, but a picker must hold a date.
        QTest::newRow("picker never empty") << int(Kind::DatePicker) << "" << date;
        QTest::newRow("not whole") << int(Kind::Number) << "1.5"
                                   << "请输入正确的数值！";
    }

    void text_that_is_not_of_the_field_kind_is_refused()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        EntryField field = fieldOf(EntryField::Kind(kind));
        std::optional<Refusal> refusal = SubrecordStore::checkField(field, typed, false);
        QVERIFY(refusal);
        QCOMPARE(refusal->text, message);
        QCOMPARE(refusal->focus, QStringLiteral("CEdt"));
        // The conversion refuses the same text on its own by throwing, so a caller that leaves out
        // checkField() gets no wrong value from it.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SubrecordStore::storedValue(field, typed));
    }

    // Takes the store through add, list, search, edit and delete for records that belong to no
    // employee.
    void a_module_without_employee_link_lists_adds_edits_and_searches()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        SubrecordModule notes = notesModule();
        SubrecordStore store(db, notes);
        SubrecordEntry entry;
        // The date is valid but in short form and the title is empty, so the first save must stop
        // at the title. With the title filled in, the same entry is accepted and listed as
        // 2026-01-05.
        entry.values = { { "DailyDate", "2026-1-5" }, { "DailyType", "会议" }, { "DailyTitle", "" } };
        QCOMPARE(store.save(entry)->text, QStringLiteral("请填写标题！"));
        entry.values[2].second = "年会";
        QVERIFY(!store.save(entry));
        SubrecordEntry second;
        second.values = { { "DailyDate", "2026-02-01" }, { "DailyType", "工作" }, { "DailyTitle", "年会" } };
        QVERIFY(!store.save(second));
        QCOMPARE(listed(db, SubrecordQueries(notes).listing(), "daily.DailyDate"),
            (QStringList { "2026-01-05", "2026-02-01" }));

        // Item 1 is the date range. January takes in 2026-01-05 and leaves out 2026-02-01, so just
        // the first record's type is found.
        SearchRequest search;
        search.item = 1;
        search.from = QDate(2026, 1, 1);
        search.to = QDate(2026, 1, 31);
        QCOMPARE(listed(db, SubrecordQueries(notes).search(search), "daily.DailyType"), QStringList { "会议" });

        // Two entries with the same title stay two: edit and delete go by the row.
        std::optional<SubrecordEntry> stored = store.read(second.id);
        // save() has put the new row's id into the entry, which is how the second record is found
        // again here.
        QVERIFY(stored);
        QCOMPARE(stored->value("DailyDate"), QStringLiteral("2026-02-01"));
        // Position 1 is the type. Had this edit reached the first record because of the equal
        // title, the row left after the delete would still read 工作.
        stored->values[1].second = "会议";
        QVERIFY(!store.save(*stored));
        store.remove(entry.id);
        QCOMPARE(listed(db, SubrecordQueries(notes).listing(), "daily.DailyType"), QStringList { "会议" });
        QCOMPARE(db.scalar("select count(*) from daily").toInt(), 1);
    }

    // Works on the dialog directly, without a list window. The id 0 opens it for a new record.
    void the_entry_dialog_builds_each_kind_and_empties_after_an_add_keeping_what_it_should()
    {
        TestProgramFolder folder;
        SubrecordModule notes = notesModule();
        ScriptedMessages messages;
        SubrecordEntryDialog dialog(notes, 0);
        QVERIFY(!dialog.findChild<QLineEdit*>("IDEdt"));
        QCOMPARE(field(dialog, "DateEdt"), kToday.toString("yyyy-MM-dd"));
        QCOMPARE(dialog.findChild<QComboBox*>("TypeCmb")->currentText(), QStringLiteral("工作"));
        // The typed date is put into standard form in the field itself, before anything is saved.
        keyIn(dialog, "DateEdt", "2026/3/8");
        QCOMPARE(field(dialog, "DateEdt"), QStringLiteral("2026-03-08"));
        keyIn(dialog, "TitleEdt", "周会");
        dialog.findChild<QPlainTextEdit*>("MemoEdt")->setPlainText("议程");
        press(dialog, "SureBtn");
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(field(dialog, "DateEdt"), QStringLiteral("2026-03-08"));
        QCOMPARE(field(dialog, "TitleEdt"), QString());
        QVERIFY(dialog.findChild<QPlainTextEdit*>("MemoEdt")->toPlainText().isEmpty());
        // The dialog has already emptied its memo, so the saved text is looked up in the database.
        QCOMPARE(
            folder.db().scalar("select Memo from daily where DailyTitle='周会'").toString(), QStringLiteral("议程"));
    }

    // Reads the footer as a screen reader would, through the accessibility interface instead of
    // the model.
    void the_footer_texts_are_readable_by_assistive_technology()
    {
        TestProgramFolder folder;
        folder.db().execute("insert into daily (DailyDate, DailyType, DailyTitle) values ('2026-01-01', '工作', 'a')");
        folder.db().execute("insert into daily (DailyDate, DailyType, DailyTitle) values ('2026-01-02', '工作', 'b')");
        SubrecordModule notes = notesModule();
        SubrecordListWindow window(notes);
        window.show();
        // The footer is examined once the window is on screen, because the loop below goes by
        // which parts are visible.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* footer = window.findChild<QWidget*>("GridFooter");
        QVERIFY(footer);
        // Qt owns this interface and its children, so the test must not delete them.
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(footer);
        QVERIFY(access);
        QStringList texts;
        for (int i = 0; i < access->childCount(); ++i) {
            QAccessibleInterface* child = access->child(i);
            if (child && !child->state().invisible)
                texts << child->text(QAccessible::Name);
        }
        QCOMPARE(texts, (QStringList { "合计:", "2" }));
    }

    // Editing a record so that it no longer fits the search must not make it disappear under the
    // user's hands; the search is dropped at the next refresh.
    void an_edited_row_stays_in_a_search_result_until_refresh()
    {
        TestProgramFolder folder;
        folder.db().execute("insert into daily (DailyDate, DailyType, DailyTitle) values ('2026-01-01', '工作', '甲')");
        folder.db().execute("insert into daily (DailyDate, DailyType, DailyTitle) values ('2026-01-02', '工作', '乙')");
        SubrecordModule notes = notesModule();
        ScriptedMessages messages;
        DialogScript script;
        script.on("NotesEntry", [&](QDialog& dialog) {
            return checked(dialog, [&] {
                type(dialog, "TitleEdt", "丙");
                press(dialog, "SureBtn");
            });
        });
        inModule(script, notes, [&](SubrecordListWindow& window) {
            SearchRequest search;
            search.item = 0;
            search.text = "甲";
            // Sets the search on the model directly, so no search dialog has to be scripted.
            window.model()->setSource(SubrecordQueries(notes).search(search));
            QCOMPARE(column(window, "daily.DailyTitle"), QStringList { "甲" });
            window.grid()->selectRow(0);
            press(window, "EditBtn");
            // 丙 does not match the search for 甲, yet the row stays and shows its new title.
            // Refresh then lists both records.
            QCOMPARE(column(window, "daily.DailyTitle"), QStringList { "丙" });
            press(window, "RefreshBtn");
            QCOMPARE(column(window, "daily.DailyTitle"), (QStringList { "丙", "乙" }));
        });
        QCOMPARE(messages.lastText(), QStringLiteral("修改成功！"));
    }
};

QTEST_MAIN(ListModuleTest)
#include "tst_listmodule.moc"
