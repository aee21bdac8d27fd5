/*
 * Drives the statistics window through its named child widgets and compares what it shows with the
 * counts that addFixture() puts into a fresh TestProgramFolder database. Small readers turn the
 * chart's bars, its category axis and the table into strings, so that one comparison covers text,
 * order and position together. The date is pinned by a member of the test object. Dialogs are
 * answered through the handler of DialogRunner, which outlives a single test, so whoever installs
 * one has to take it away again before its captures die.
 */
#include "access/Rights.h"
#include "base/ui/DialogRunner.h"
#include "db/Database.h"
#include "stats/StatisticsExport.h"
#include "stats/ui/StatsCommands.h"
#include "stats/ui/TfrmDB_Chart.h"
#include "support/ChildControl.h"
#include "support/FixedToday.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QImageReader>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QValueAxis>
#include <unistd.h>

// Every "today" in these tests, fixed so that no result moves at midnight.
const QDate kToday(2024, 5, 15);

namespace {

// The defaults describe someone still employed whose nation is missing: an invalid QVariant, as
// opposed to an empty text. The one value gl goes into both length-of-service columns.
void addStaff(
    Database& db, const QString& sex, const QString& department, int gl, int sflz = 0, const QVariant& nation = {})
{
    // The counter runs on through the whole test program, so staff numbers are unique but depend
    // on which tests ran before. No check may rely on a particular number or name.
    static int number = 0;
    ++number;
    // With today at 2024-05-15 this gives 1989-05-15, so everybody turns 35 on that very day and
    // falls into the 30-39 age group.
    QString birth = kToday.addYears(-35).toString(QStringLiteral("yyyy-MM-dd"));
    StaffRow(QString::number(number), QStringLiteral("职工%1").arg(number))
        .set("Sex", sex)
        .set("Department", department)
        .set("gl", gl)
        .set("bdwgl", gl)
        .set("BirthDate", birth)
        .set("sflz", sflz)
        .set("Nation", nation)
        .addTo(db);
}

// Five men and three women in two departments, and one resigned woman. Two are of the 汉族,
// one has an empty nation, the others none.
void addFixture(Database& db)
{
    // Matched to the loop by index. The third entry is an empty text and the last five are invalid
    // variants, which gives the nation chart two kinds of blank to merge: 1 + 5 = 6.
    const QVariant nations[] = { QStringLiteral("汉族"), QStringLiteral("汉族"), QString(""), {}, {}, {}, {}, {} };
    // The three conditions cut the eight people differently, so a mixed-up category shows in the
    // counts: sex 5 and 3, department 4 and 4, years of service 6 and 2.
    for (int i = 0; i < 8; ++i)
        addStaff(db, i < 5 ? QStringLiteral("男") : QStringLiteral("女"),
            i % 2 ? QStringLiteral("总公司/生产部") : QStringLiteral("总公司"), i < 6 ? 5 : 12, 0, nations[i]);
    // Her values all match existing groups. If the window counted her by mistake, the women would
    // rise from 3 to 4 and the total from 8 to 9, which would spoil the percentages too.
    addStaff(db, QStringLiteral("女"), QStringLiteral("总公司"), 5, 1, QStringLiteral("汉族"));
}

QChart* chartOf(QWidget& window)
{
    return child<QChartView>(window, "DBChart1")->chart();
}

// Each bar: its legend text, its height and where it stands.
QStringList bars(QWidget& window)
{
    QStringList result;
    for (QAbstractSeries* series : chartOf(window)->series()) {
        // A series of another type is reported in the list instead of being dropped, so an
        // unexpected line in the chart makes the comparison fail.
        auto* area = qobject_cast<QAreaSeries*>(series);
        if (!area) {
            result.append(QStringLiteral("not a bar"));
            continue;
        }
        QList<QPointF> top = area->upperSeries()->points();
        // A bar is the area below its upper line, so halfway between the ends of that line is
        // where it stands: a top running from x 0.75 to 1.25 reads as @1. The height is taken from
        // the first point.
        qreal middle = (top.first().x() + top.last().x()) / 2;
        result.append(QStringLiteral("%1 @%2 h%3").arg(area->name()).arg(middle).arg(top.first().y()));
    }
    return result;
}

// Reads the first horizontal axis that carries categories and passes over a plain value axis. A
// chart without such an axis gives an empty list.
QStringList axisCategories(QWidget& window)
{
    for (QAbstractAxis* axis : chartOf(window)->axes(Qt::Horizontal)) {
        if (auto* categories = qobject_cast<QCategoryAxis*>(axis)) {
            QStringList labels;
            // The position must be looked up with the label exactly as the axis holds it. The
            // zero-width spaces are removed from a copy, for the comparison alone.
            for (const QString& label : categories->categoriesLabels())
                labels.append(
                    QString(label).remove(QChar(0x200B)) + QStringLiteral(" @%1").arg(categories->endValue(label)));
            return labels;
        }
    }
    return {};
}

// The column titles come first, so data starts at index 1 of the result. Each cell must hold an
// item, because item() returns null for a cell that was never filled.
QList<QStringList> tableRows(QWidget& window)
{
    auto* table = child<QTableWidget>(window, "ListView1");
    QList<QStringList> rows;
    QStringList titles;
    for (int column = 0; column < table->columnCount(); ++column)
        titles.append(table->horizontalHeaderItem(column)->text());
    rows.append(titles);
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells.append(table->item(row, column)->text());
        rows.append(cells);
    }
    return rows;
}

// Positions count from 0 in the order of the list: 7 is 部门 and 12 is 年    龄. Changing the current
// row makes the list emit its signals as a user's choice would; choosing the row that is already
// current emits nothing.
void chooseCategory(QWidget& window, int position)
{
    child<QListWidget>(window, "CountListBox")->setCurrentRow(position);
}

// Answers every file dialog with the given file.
class FileAnswer {
public:
    // An empty file name stands for a user who cancels. The handler keeps its own copy of the name
    // but points back to this object, which must therefore live until the last dialog has been
    // answered.
    explicit FileAnswer(const QString& file)
    {
        DialogRunner::setHandler([this, file](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            // A dialog that isn't a file dialog is turned down and leaves the recorded fields
            // untouched.
            if (!files)
                return int(QDialog::Rejected);
            m_title = files->windowTitle();
            m_suffix = files->defaultSuffix();
            // The proposal has to be read before selectFile() below replaces the selection.
            m_proposed = files->selectedFiles().value(0);
            if (file.isEmpty())
                return int(QDialog::Rejected);
            files->selectFile(file);
            return int(QDialog::Accepted);
        });
    }
    ~FileAnswer()
    {
        DialogRunner::setHandler(nullptr);
    }
    // These stay empty until a file dialog has been run, so an empty title also proves that none
    // was opened.
    QString m_title;
    QString m_suffix;
    QString m_proposed;
};

} // namespace

class StatisticsWindowTest : public QObject {
    Q_OBJECT

    FixedToday m_today { kToday };

private slots:
    void command_opens_the_window_on_its_category()
    {
        TestProgramFolder folder;
        addFixture(folder.db());
        QString title;
        QStringList entries;
        int current = -1;
        // Runs while openStatistics() is still busy with the window. The handler only copies
        // values out, since QCOMPARE returns without a value when it fails and can't stand in a
        // function that returns int.
        DialogRunner::setHandler([&](QDialog& dialog) {
            title = dialog.windowTitle();
            auto* list = child<QListWidget>(dialog, "CountListBox");
            for (int row = 0; row < list->count(); ++row)
                entries.append(list->item(row)->text());
            current = list->currentRow();
            return int(QDialog::Rejected);
        });
        openStatistics(StatCategory::Department, nullptr);
        // The handler refers to local variables, so it goes before the first check: a failing
        // QCOMPARE leaves the test at once.
        DialogRunner::setHandler(nullptr);

        QCOMPARE(title, QStringLiteral("统计分析图表"));
        QCOMPARE(entries,
            (QStringList { "性别", "民族", "政治面貌", "婚姻状况", "文化程度", "所学专业", "工龄", "部门", "职称",
                "职务", "工种", "本单位工龄", "年    龄" }));
        QCOMPARE(current, 7);
    }

    void chart_shows_one_labelled_bar_per_group_data()
    {
        QTest::addColumn<StatCategory>("category");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("axis");
        QTest::addColumn<QStringList>("bars");
        QTest::newRow("sex") << StatCategory::Sex << "按“性别”统计人数" << QStringList { "女 @0", "男 @1" }
                             << QStringList { "女  3 @0 h3", "男  5 @1 h5" };
        // Groups follow the number of years. Sorted as text, 12年 would come before 5年.
        QTest::newRow("years of service")
            << StatCategory::TotalService << "按“工龄”统计人数" << QStringList { "5年 @0", "12年 @1" }
            << QStringList { "5年  6 @0 h6", "12年  2 @1 h2" };
        // A missing value reads as the empty text: one bar counting both.
        QTest::newRow("nation, missing and empty")
            << StatCategory::Nation << "按“民族”统计人数" << QStringList { " @0", "汉族 @1" }
            << QStringList { "  6 @0 h6", "汉族  2 @1 h2" };
        // Age uses fixed groups, which appear even when nobody is in them. All eight people are 35
        // and land in the third.
        QTest::newRow("age") << StatCategory::Age << "按“年    龄”统计人数"
                             << QStringList { "20岁以下 @0", "20-29岁 @1", "30-39岁 @2", "40-49岁 @3", "50-59岁 @4",
                                    "60岁以上 @5" }
                             << QStringList { "20岁以下  0 @0 h0", "20-29岁  0 @1 h0", "30-39岁  8 @2 h8",
                                    "40-49岁  0 @3 h0", "50-59岁  0 @4 h0", "60岁以上  0 @5 h0" };
    }
    void chart_shows_one_labelled_bar_per_group()
    {
        QFETCH(StatCategory, category);
        QFETCH(QString, title);
        QFETCH(QStringList, axis);
        QFETCH(QStringList, bars);
        TestProgramFolder folder;
        addFixture(folder.db());
        TfrmDB_Chart window(category);

        QCOMPARE(chartOf(window)->title(), title);
        QCOMPARE(axisCategories(window), axis);
        // QFETCH has declared a local variable named bars, so the helper of that name needs the
        // leading colons.
        QCOMPARE(::bars(window), bars);
        QVERIFY(child<QPushButton>(window, "SaveBtn")->isEnabled());
        QVERIFY(!child<QPushButton>(window, "ExcelBtn")->isEnabled());
    }

    void table_tab_shows_counts_and_shares_and_switches_the_buttons()
    {
        TestProgramFolder folder;
        addFixture(folder.db());
        TfrmDB_Chart window(StatCategory::Sex);
        window.show();
        saveScreenshot(window, QStringLiteral("statistics_chart.png"));
        auto* pages = child<QTabWidget>(window, "PageControl1");
        QCOMPARE(pages->tabText(0), QStringLiteral(" 统计图 "));
        QCOMPARE(pages->tabText(1), QStringLiteral(" 统计表 "));

        pages->setCurrentIndex(1);
        // Shares are taken of the eight employed people: 3 / 8 = 37.50% and 5 / 8 = 62.50%.
        QCOMPARE(tableRows(window),
            (QList<QStringList> {
                { "性别", "人数", "所占百分比(%)" }, { "女", "3", "37.50%" }, { "男", "5", "62.50%" } }));
        QVERIFY(!child<QPushButton>(window, "SaveBtn")->isEnabled());
        QVERIFY(child<QPushButton>(window, "ExcelBtn")->isEnabled());
        auto* table = child<QTableWidget>(window, "ListView1");
        QCOMPARE(table->item(0, 2)->textAlignment(), int(Qt::AlignCenter));

        // A category chosen while the table is shown fills the table too.
        chooseCategory(window, 7);
        // Departments are grouped by their full path, so 总公司 doesn't include the four people of
        // 总公司/生产部.
        QCOMPARE(tableRows(window),
            (QList<QStringList> { { "部门", "人数", "所占百分比(%)" }, { "总公司", "4", "50.00%" },
                { "总公司/生产部", "4", "50.00%" } }));
        saveScreenshot(window, QStringLiteral("statistics_table.png"));

        pages->setCurrentIndex(0);
        QVERIFY(child<QPushButton>(window, "SaveBtn")->isEnabled());
        QVERIFY(!child<QPushButton>(window, "ExcelBtn")->isEnabled());
        // The category was chosen while the table was in front, yet the chart must have followed
        // it.
        QCOMPARE(chartOf(window)->title(), QStringLiteral("按“部门”统计人数"));
    }

    void a_category_without_the_right_is_refused_and_the_shown_one_stays()
    {
        TestProgramFolder folder;
        addFixture(folder.db());
        // Takes the right to the age statistics from the user before the window is built.
        folder.db().execute(
            QStringLiteral("update operator set agetong=0 where username=?"), { QStringLiteral("管理员") });
        ScriptedMessages messages;
        TfrmDB_Chart window(StatCategory::Sex);
        child<QTabWidget>(window, "PageControl1")->setCurrentIndex(1);

        chooseCategory(window, 12);

        QCOMPARE(messages.lastText(), kNoRightMessage);
        QCOMPARE(messages.shown().last().caption, QStringLiteral("提示"));
        // The list must jump back as well, or it would mark a category that neither the chart nor
        // the table shows.
        QCOMPARE(child<QListWidget>(window, "CountListBox")->currentRow(), 0);
        QCOMPARE(chartOf(window)->title(), QStringLiteral("按“性别”统计人数"));
        // Back and forth between the tabs still shows the category that was allowed.
        child<QTabWidget>(window, "PageControl1")->setCurrentIndex(0);
        child<QTabWidget>(window, "PageControl1")->setCurrentIndex(1);
        QCOMPARE(tableRows(window).value(1), (QStringList { "女", "3", "37.50%" }));
    }

    void saved_picture_is_a_readable_bitmap()
    {
        TestProgramFolder folder;
        addFixture(folder.db());
        TfrmDB_Chart window(StatCategory::Sex);
        window.show();
        QString file = QDir(folder.path()).filePath(QStringLiteral("chart.bmp"));
        FileAnswer answer(file);

        child<QPushButton>(window, "SaveBtn")->click();

        QCOMPARE(answer.m_suffix, QStringLiteral("bmp"));
        QImageReader reader(file);
        QCOMPARE(reader.format(), QByteArray("bmp"));
        QImage image = reader.read();
        QVERIFY(!image.isNull());
        QVERIFY(image.width() > 100 && image.height() > 100);
    }

    // Replaced whole, never written in place: a hard link to the earlier file keeps its bytes.
    void saved_picture_replaces_an_earlier_file_whole()
    {
        TestProgramFolder folder;
        addFixture(folder.db());
        TfrmDB_Chart window(StatCategory::Sex);
        window.show();
        QString file = QDir(folder.path()).filePath(QStringLiteral("chart.bmp"));
        QString link = QDir(folder.path()).filePath(QStringLiteral("earlier.bmp"));
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the earlier picture");
        old.close();
        // The local variable link hides the system call, hence the colons. Both names now lead to
        // the same stored bytes, so writing into chart.bmp in place would change earlier.bmp too.
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
        FileAnswer answer(file);

        child<QPushButton>(window, "SaveBtn")->click();

        QFile earlier(link);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("the earlier picture"));
        QVERIFY(!QImageReader(file).read().isNull());
    }

    void export_writes_the_table_through_tjfx_after_asking()
    {
        TestProgramFolder folder;
        addFixture(folder.db());
        ScriptedMessages messages;
        TfrmDB_Chart window(StatCategory::TotalService);
        // The export button is disabled on the chart page, and click() does nothing on a disabled
        // button.
        child<QTabWidget>(window, "PageControl1")->setCurrentIndex(1);
        QString file = QDir(folder.path()).filePath(QStringLiteral("统计.xlsx"));
        FileAnswer answer(file);

        messages.answerNext(false);
        child<QPushButton>(window, "ExcelBtn")->click();
        QVERIFY(answer.m_title.isEmpty());
        QCOMPARE(messages.lastText(), QStringLiteral("确实要导出数据到EXCEL文件吗？"));

        // Two questions follow, answered in this order: yes to exporting, no to opening the
        // finished file.
        messages.answerNext(true);
        messages.answerNext(false);
        child<QPushButton>(window, "ExcelBtn")->click();

        QCOMPARE(answer.m_title, QStringLiteral("导出Excel文件"));
        QCOMPARE(answer.m_suffix, QStringLiteral("xlsx"));
        QCOMPARE(QFileInfo(answer.m_proposed).completeBaseName(), QStringLiteral("数据统计表"));
        QCOMPARE(QFileInfo(answer.m_proposed).absolutePath(), folder.context().folder().excelFolder());
        QCOMPARE(messages.lastText(), QStringLiteral("数据导出成功！现在要打开查看吗？"));
        QVERIFY(QFile::exists(file));
        auto stored = StatisticsExport::scratchLines(folder.db());
        QCOMPARE(stored.size(), 2u);
        QCOMPARE(stored[0].caption, QStringLiteral("5年"));
        QCOMPARE(stored[0].count, QStringLiteral("6"));
        // Two of the eight people have 12 years of service: 2 / 8 = 25.00%.
        QCOMPARE(stored[1].percentage, QStringLiteral("25.00%"));
    }
};

QTEST_MAIN(StatisticsWindowTest)
#include "tst_statisticswindow.moc"
