#include "base/ui/DateLineEdit.h"
#include "db/Database.h"
#include "records/StaffSearch.h"
#include "records/ui/SearchImportCommands.h"
#include "records/ui/Tfrmbasesearch.h"
#include "settings/AppContext.h"
#include "support/ChildControl.h"
#include "support/DialogScript.h"
#include "support/FixedToday.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/StaffListStandIn.h"
#include "support/TestProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <stdexcept>

// Every "today" in these tests, fixed so that no result moves at midnight.
const QDate kToday(2024, 5, 15);

namespace {

// One row of baseinfo as plain literals, converted from UTF-8 when it is inserted. Dates are kept
// as text, so an incomplete or empty one can be stored too.
struct Person {
    const char* bid;
    const char* name;
    const char* sex;
    const char* birth;
    const char* department;
    const char* nation;
    const char* cym; // nullptr: null
    const char* bysj;
    int sflz;
};

// The rows sit on the edges the searches test. 002 and 003 are born on the last day of a year and
// 001 and 004 on the first. 005 would match many searches but has resigned. 004 has a quote in the
// name and a date without a day. In cym, 001 and 006 are null while 002 is empty.
const Person kStaff[] = {
    { "001", "张三", "男", "1980-01-01", "总公司/技术部", "汉族", nullptr, "2001-07-01", 0 },
    { "002", "张", "女", "1989-12-31", "总公司/技术部/软件组", "回族", "", "2011-07-01", 0 },
    { "003", "李张", "女", "1979-12-31", "分公司/总公司/技术部联络组", "汉族", "李章", "1999-06-30", 0 },
    { "004", "O'Neil", "男", "1990-01-01", "总公司", "汉族", "欧尼尔", "2012-07", 0 },
    { "005", "张六", "女", "1985-05-05", "总公司/技术部", "回族", "张陆", "2008-07-01", 1 },
    { "006", "王_七", "男", "1986-02-02", "分公司", "满族", nullptr, "", 0 },
};

void fillStaff(Database& db)
{
    for (const Person& p : kStaff) {
        // All values are bound, so the quote in O'Neil needs no escaping. A default QVariant is
        // stored as null, which keeps a missing cym apart from an empty one.
        db.execute(QStringLiteral("insert into baseinfo (BID, Name, Sex, BirthDate, Department, Nation, Cym, Bysj, "
                                  "gl, bdwgl, sflz) values (?, ?, ?, ?, ?, ?, ?, ?, 1, 1, ?)"),
            { QString::fromUtf8(p.bid), QString::fromUtf8(p.name), QString::fromUtf8(p.sex), QString::fromUtf8(p.birth),
                QString::fromUtf8(p.department), QString::fromUtf8(p.nation),
                p.cym ? QVariant(QString::fromUtf8(p.cym)) : QVariant(), QString::fromUtf8(p.bysj), p.sflz });
    }
}

// Runs the filter the way a list would: its condition goes into the statement, its values are
// bound separately. Placeholders count from 1 and the list from 0, hence the i + 1. Sorting by id
// gives the order of kStaff.
QStringList numbersFound(Database& db, const StaffFilter& filter)
{
    GridSource source = filter.currentStaff();
    Statement rows = db.prepare(QStringLiteral("select BID from baseinfo where %1 order by id").arg(source.condition));
    for (int i = 0; i < source.values.size(); ++i)
        rows.bind(i + 1, source.values[i]);
    QStringList numbers;
    while (rows.next())
        numbers << rows.text(0);
    return numbers;
}

} // namespace

class SearchTest : public QObject {
    Q_OBJECT

    FixedToday m_today { kToday };

private slots:
    void search_finds_current_staff_by_each_kind_of_item_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("expected");

        // A row with an empty from is a text search, and one with dates is a range search. The
        // test slot makes that choice from this field alone.
        auto row = [](const char* name, const char* column, bool exact, const char* text, const char* from,
                       const char* to, QStringList expected) {
            QTest::newRow(name) << QString::fromLatin1(column) << exact << QString::fromUtf8(text)
                                << QString::fromLatin1(from) << QString::fromLatin1(to) << expected;
        };
        // 005 also has this character in the name but must be missing, as the filter covers
        // current staff.
        row("text fuzzy finds the contained name, never resigned", "Name", false, "张", "", "",
            { "001", "002", "003" });
        row("text exact finds the equal name only", "Name", true, "张", "", "", { "002" });
        row("text is trimmed", "Name", true, "  张  ", "", "", { "002" });
        row("a quote is searched like any character", "Name", false, "O'N", "", "", { "004" });
        row("a quote in an exact search", "Name", true, "O'Neil", "", "", { "004" });
        // A missing value reads as the empty text the list shows for it.
        row("fuzzy empty text finds every value", "Cym", false, "", "", "", { "001", "002", "003", "004", "006" });
        // 001 and 006 have no value and 002 has an empty one. An exact search for nothing must
        // find all three.
        row("exact empty text finds the empty and the missing values", "Cym", true, "", "", "",
            { "001", "002", "006" });
        // 001 is born on the first day of the range and 002 on the last, so both ends count. 003,
        // one day too early, and 004, one day too late, stay out.
        row("date range includes both ends", "BirthDate", false, "", "1980-01-01", "1989-12-31",
            { "001", "002", "006" });
        row("date range ignores the mode", "BirthDate", true, "", "1980-01-01", "1989-12-31", { "001", "002", "006" });
        row("date range reversed finds nothing", "BirthDate", false, "", "1989-12-31", "1980-01-01", {});
        // "2012-07" of 004 is not a full date but sorts before "2012-12-31" as text, so it is
        // found. The empty value of 006 sorts before any date and is left out.
        row("free-text date compared as text", "Bysj", false, "", "2001-01-01", "2012-12-31", { "001", "002", "004" });
        row("list value exact", "Nation", true, "回族", "", "", { "002" });
        row("list value fuzzy", "Nation", false, "汉", "", "", { "001", "003", "004" });
        // 002 lies below the department. 003 is in another branch, but its path contains the
        // searched text, so it is found as well.
        row("department fuzzy takes the subtree and any path containing it", "Department", false, "总公司/技术部", "",
            "", { "001", "002", "003" });
        row("department exact takes the department alone", "Department", true, "总公司/技术部", "", "", { "001" });
        row("number exact", "BID", true, "004", "", "", { "004" });
    }

    void search_finds_current_staff_by_each_kind_of_item()
    {
        QFETCH(QString, column);
        QFETCH(bool, exact);
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, expected);
        TestProgramFolder folder;
        fillStaff(folder.db());

        SearchCriterion criterion = from.isEmpty()
            ? SearchCriterion::matching(column, text)
            : SearchCriterion::between(
                column, QDate::fromString(from, Qt::ISODate), QDate::fromString(to, Qt::ISODate));
        StaffFilter filter = StaffSearch::filter({ criterion }, exact ? SearchMode::Exact : SearchMode::Fuzzy);

        QCOMPARE(numbersFound(folder.db(), filter), expected);
    }

    // The first two criteria leave 002 and 003. 003 is born on 1979-12-31, one day before the
    // range, so only 002 remains.
    void combined_criteria_must_all_hold()
    {
        TestProgramFolder folder;
        fillStaff(folder.db());
        StaffFilter filter = StaffSearch::filter(
            { SearchCriterion::matching(QStringLiteral("Sex"), QStringLiteral("女")),
                SearchCriterion::matching(QStringLiteral("Department"), QStringLiteral("总公司")),
                SearchCriterion::between(QStringLiteral("BirthDate"), QDate(1980, 1, 1), QDate(1999, 12, 31)) },
            SearchMode::Fuzzy);
        QCOMPARE(numbersFound(folder.db(), filter), QStringList { "002" });
    }

    // The first three are real columns that the search does not offer, and the last is no column
    // at all. A column name becomes part of the statement's text and cannot be bound like a value,
    // so unknown names have to be refused with an exception before any statement is built.
    void only_catalogue_columns_that_are_searchable_reach_the_statement_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("years of service") << QStringLiteral("gl");
        QTest::newRow("photograph") << QStringLiteral("Photo");
        QTest::newRow("resignation flag") << QStringLiteral("sflz");
        QTest::newRow("sql in a column name") << QStringLiteral("Name=Name or 1=1 --");
    }

    void only_catalogue_columns_that_are_searchable_reach_the_statement()
    {
        QFETCH(QString, column);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
            StaffSearch::filter({ SearchCriterion::matching(column, QStringLiteral("x")) }, SearchMode::Exact));
    }

    void simple_window_lists_the_found_staff_and_counts_them()
    {
        TestProgramFolder folder;
        fillStaff(folder.db());
        ScriptedMessages messages;
        StaffListStandIn list(folder.db());
        Tfrmbasesearch window(list);
        // Together with the next two lines this fixes the starting state: 47 items to search by,
        // none of them chosen yet, and the first mode selected.
        QCOMPARE(child<QComboBox>(window, "TiaoJianCmb")->count(), 47);
        QCOMPARE(child<QComboBox>(window, "TiaoJianCmb")->currentIndex(), -1);
        QVERIFY(child<QRadioButton>(window, "Opt1")->isChecked());

        // Without a chosen item the search is refused and the window is not accepted.
        child<QPushButton>(window, "SearchBtn")->click();
        QCOMPARE(messages.lastText(), QStringLiteral("请选择查询依据！"));
        QCOMPARE(window.result(), int(QDialog::Rejected));

        child<QComboBox>(window, "TiaoJianCmb")->setCurrentText(QStringLiteral("姓名"));
        child<QLineEdit>(window, "SearchStrEdt")->setText(QStringLiteral("张"));
        // Opt2 is the exact mode. With the other one, 001 and 003 would be found too.
        child<QRadioButton>(window, "Opt2")->setChecked(true);
        // Return in the text field moves the focus to the search button and does not search yet.
        // The head count of -1 shows that the list has not been filled.
        QTest::keyClick(child<QLineEdit>(window, "SearchStrEdt"), Qt::Key_Return);
        // Asks the window for its own focus child, which works without the window being shown or
        // active.
        QCOMPARE(window.focusWidget(), child<QPushButton>(window, "SearchBtn"));
        QCOMPARE(list.headCount(), -1);
        child<QPushButton>(window, "SearchBtn")->click();

        QCOMPARE(list.numbers(), QStringList { "002" });
        QCOMPARE(list.headCount(), 1);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // The session keeps the condition with its placeholder, so the searched text itself is not
        // part of it.
        QCOMPARE(app().session().SearchCondition, QStringLiteral("Name=?"));
    }

    void simple_window_offers_a_date_range_for_date_items()
    {
        TestProgramFolder folder;
        fillStaff(folder.db());
        StaffListStandIn list(folder.db());
        Tfrmbasesearch window(list);
        // isVisible() is false for children of a window that is not shown, so the checks below
        // need this.
        window.show();
        auto* item = child<QComboBox>(window, "TiaoJianCmb");
        item->setCurrentText(QStringLiteral("出生日期"));
        QVERIFY(!child<QLineEdit>(window, "SearchStrEdt")->isVisible());
        QVERIFY(child<DateLineEdit>(window, "DTP1")->isVisible());
        // The range offered at first covers the last week: 2024-05-08 to 2024-05-15.
        QCOMPARE(child<DateLineEdit>(window, "DTP1")->date(), kToday.addDays(-7));
        QCOMPARE(child<DateLineEdit>(window, "DTP2")->date(), kToday);
        saveScreenshot(window, QStringLiteral("search_simple.png"));

        item->setCurrentText(QStringLiteral("部门"));
        QVERIFY(child<QLineEdit>(window, "SearchStrEdt")->isVisible());
        QVERIFY(!child<DateLineEdit>(window, "DTP1")->isVisible());

        item->setCurrentText(QStringLiteral("出生日期"));
        child<DateLineEdit>(window, "DTP1")->setDate(QDate(1980, 1, 1));
        child<DateLineEdit>(window, "DTP2")->setDate(QDate(1986, 2, 2));
        child<QPushButton>(window, "SearchBtn")->click();
        // 001 and 006 are born exactly on the two ends that were set. 005 lies between them but
        // has resigned.
        QCOMPARE(list.numbers(), (QStringList { "001", "006" }));
    }

    void advanced_window_combines_ticked_criteria_and_closes_both_windows()
    {
        TestProgramFolder folder;
        fillStaff(folder.db());
        ScriptedMessages messages;
        StaffListStandIn list(folder.db());
        DialogScript script;
        QString refusal;
        int nationItem = -1;
        QDate rangeStart;
        // Runs while the simple window is still open, inside the click on GaojiBtn. Values are
        // stored and compared after openSearch, because a failing QCOMPARE leaves its function
        // with a plain return, which does not fit a lambda that returns an int.
        script.on(QStringLiteral("Tfrmbasesearch_gaoji"), [&](QDialog& advanced) {
            saveScreenshot(advanced, QStringLiteral("search_advanced.png"));
            // Nothing is ticked yet, so this search must be refused. The text is kept at once,
            // before a later message can replace it.
            child<QPushButton>(advanced, "SearchBtn")->click();
            refusal = messages.lastText();
            nationItem = child<QComboBox>(advanced, "NationCmb")->findText(QStringLiteral("汉族"));
            // Read before any input is changed, to catch the preset start, 30 days back:
            // 2024-04-15.
            rangeStart = child<DateLineEdit>(advanced, "Reg_DT1")->date();
            // A criterion counts once its box is ticked, so each box is set along with its input.
            // The three together are the same criteria as in the combined test above and must
            // again leave 002.
            child<QCheckBox>(advanced, "Chk4")->setChecked(true);
            child<QComboBox>(advanced, "SexCmb")->setCurrentText(QStringLiteral("女"));
            child<QCheckBox>(advanced, "Chk21")->setChecked(true);
            child<QLineEdit>(advanced, "DeptEdt")->setText(QStringLiteral("总公司"));
            child<QCheckBox>(advanced, "Chk40")->setChecked(true);
            child<DateLineEdit>(advanced, "Birth_DT1")->setDate(QDate(1980, 1, 1));
            child<DateLineEdit>(advanced, "Birth_DT2")->setDate(QDate(1999, 12, 31));
            child<QPushButton>(advanced, "SearchBtn")->click();
            return advanced.result();
        });
        script.on(QStringLiteral("Tfrmbasesearch"), [](QDialog& simple) {
            child<QPushButton>(simple, "GaojiBtn")->click();
            return simple.result();
        });

        openSearch(nullptr, list);

        // The simple window opens first and the advanced one from inside it.
        QCOMPARE(script.opened(), (QStringList { "Tfrmbasesearch", "Tfrmbasesearch_gaoji" }));
        QCOMPARE(refusal, QStringLiteral("请选择查询条件！"));
        QVERIFY(nationItem >= 0);
        QCOMPARE(rangeStart, kToday.addDays(-30));
        QCOMPARE(list.numbers(), QStringList { "002" });
        QCOMPARE(list.headCount(), 1);
    }

    void advanced_window_has_its_criteria_in_order_with_their_inputs()
    {
        TestProgramFolder folder;
        StaffListStandIn list(folder.db());
        DialogScript script;
        QStringList boxes;
        int operatorItem = -1;
        QString hint;
        script.on(QStringLiteral("Tfrmbasesearch_gaoji"), [&](QDialog& advanced) {
            // Walks the boxes by number, so the texts are collected in numeric order whatever
            // order the widgets were created in. Numbers without a box are skipped: 48 are tried
            // and 46 boxes are expected.
            for (int number = 1; number <= 48; ++number) {
                if (auto* box = advanced.findChild<QCheckBox*>(QStringLiteral("Chk%1").arg(number)))
                    boxes << box->text();
            }
            operatorItem = child<QComboBox>(advanced, "RegerCmb")->findText(QStringLiteral("管理员"));
            hint = child<QWidget>(advanced, "BtnSelectDept")->toolTip();
            return int(QDialog::Rejected);
        });
        script.on(QStringLiteral("Tfrmbasesearch"), [](QDialog& simple) {
            child<QPushButton>(simple, "GaojiBtn")->click();
            return simple.result();
        });
        openSearch(nullptr, list);
        QVERIFY(operatorItem >= 0);
        QCOMPARE(hint, QStringLiteral("点击选择部门"));
        QCOMPARE(boxes.size(), 46);
        QCOMPARE(boxes.first(), QStringLiteral("编    号"));
        // The gap is two full-width spaces, written as escapes because they are hard to tell from
        // ordinary ones. The first caption uses four ordinary spaces.
        QCOMPARE(boxes[1], QStringLiteral("姓\u3000\u3000名"));
        QCOMPARE(boxes.last(), QStringLiteral("登记日期"));
    }
};

QTEST_MAIN(SearchTest)
#include "tst_search.moc"
