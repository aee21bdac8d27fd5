/*
 * Checks the staff statistics from database rows to exported sheet. Tests insert employees into a
 * fresh program folder, let CategoryStatistics::count group the current ones, and turn the groups
 * into captions, counts and percentages with tableLines. StatisticsCatalogue is tested for the
 * list of categories and their positions, and StatisticsExport for storing the lines in a scratch
 * table and writing them to a file. Ages are reckoned against a fixed day, so the expected numbers
 * do not change with the calendar.
 */
#include "db/Database.h"
#include "db/DbError.h"
#include "stats/CategoryStatistics.h"
#include "stats/StatisticsCatalogue.h"
#include "stats/StatisticsExport.h"
#include "support/RefusedWrites.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"
#include "support/XlsxCells.h"

#include <QTest>
#include <numeric>

// Needed for StatCategory to travel through the QVariant-based test tables (addColumn and QFETCH).
// It has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(StatCategory)

namespace {

const QDate kToday(2024, 6, 15);

// One employee's columns, filled by position in braces, so the order of the fields matters. Nation
// and birthDate are QVariant so that a test can store null as distinct from an empty text. An sflz
// of 0 counts as current staff; the tests use 1 for someone who resigned.
struct Staff {
    QString sex;
    QVariant nation;
    QString department;
    int gl;
    int bdwgl;
    QVariant birthDate;
    int sflz = 0;
};

// Gives the birth date as ISO text, counted back from kToday, so that a test can state an age in
// exact days.
QString bornDaysAgo(int days)
{
    return kToday.addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
}

void addStaff(Database& db, const Staff& staff)
{
    // The counter runs on through the whole program and is not reset between tests, so no two
    // employees share a number. It is padded to five digits: the first is "00001".
    static int number = 0;
    ++number;
    StaffRow(QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0')), QStringLiteral("职工%1").arg(number))
        .set("Sex", staff.sex)
        .set("Nation", staff.nation)
        .set("Department", staff.department)
        .set("gl", staff.gl)
        .set("bdwgl", staff.bdwgl)
        .set("BirthDate", staff.birthDate)
        .set("sflz", staff.sflz)
        .addTo(db);
}

// Six current employees and one who resigned. Ages on kToday: 19, 20, 59, 60 (whole years
// of 365.25 days), then a birth date that is no date and a missing one.
void addFixture(Database& db)
{
    const QString head = QStringLiteral("总公司");
    const QString production = QStringLiteral("总公司/生产部");
    const QString workshop = QStringLiteral("总公司/生产部/一车间");
    const QString sales = QStringLiteral("总公司/销售部");
    const QString han = QStringLiteral("汉族");
    // 7304 / 365.25 is just under 20, giving age 19, while 7305 / 365.25 is exactly 20. The pair
    // 21914 and 21915 straddles 60 in the same way.
    addStaff(db, { QStringLiteral("男"), han, head, 5, 1, bornDaysAgo(7304) });
    addStaff(db, { QStringLiteral("男"), han, production, 5, 1, bornDaysAgo(7305) });
    addStaff(db, { QStringLiteral("男"), han, production, 10, 10, bornDaysAgo(21914) });
    addStaff(db, { QStringLiteral("女"), han, workshop, 0, 0, bornDaysAgo(21915) });
    addStaff(db, { QStringLiteral("女"), QVariant(), sales, 30, 20, QStringLiteral("不详") });
    // An empty nation here and a null one in the row above: the two must end up in one group.
    addStaff(db, { QStringLiteral("男"), QString(""), head, 5, 1, QVariant() });
    // The resigned employee would fit existing groups: counted by mistake, she would turn "女=2"
    // into "女=3" and add one to the age band from 20 to 29.
    addStaff(db, { QStringLiteral("女"), han, head, 5, 1, bornDaysAgo(7305), 1 });
}

// Flattens groups to texts such as "女=2" in the order received, so a comparison checks labels,
// counts and order together.
QStringList describe(const std::vector<StatGroup>& groups)
{
    QStringList result;
    for (const StatGroup& group : groups)
        result.append(QStringLiteral("%1=%2").arg(group.label).arg(group.count));
    return result;
}

// Makes groups straight from counts, labelled "0", "1" and so on by position, to test the
// percentages without a database.
std::vector<StatGroup> groupsOf(const QList<int>& counts)
{
    std::vector<StatGroup> groups;
    for (int count : counts)
        groups.push_back({ QString::number(groups.size()), count });
    return groups;
}

} // namespace

// A test that needs a database creates its own TestProgramFolder and adds its own staff, so counts
// do not depend on what another test inserted.
class StatisticsTest : public QObject {
    Q_OBJECT

private slots:
    void each_category_counts_current_staff_by_its_column_data()
    {
        QTest::addColumn<StatCategory>("category");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("sex") << StatCategory::Sex << QStringList { "女=2", "男=4" };
        // A missing value reads as the empty text it is shown as: one group, counted, so that
        // the groups add up to the current staff.
        QTest::newRow("nation, missing and empty") << StatCategory::Nation << QStringList { "=2", "汉族=4" };
        QTest::newRow("department, exact path")
            << StatCategory::Department
            << QStringList { "总公司=2", "总公司/生产部=2", "总公司/生产部/一车间=1", "总公司/销售部=1" };
        // The groups follow the number, not the text: "5年" comes before "10年", though a text sort
        // would put it after.
        QTest::newRow("total years of service")
            << StatCategory::TotalService << QStringList { "0年=1", "5年=3", "10年=1", "30年=1" };
        QTest::newRow("years in this organisation")
            << StatCategory::ServiceHere << QStringList { "0年=1", "1年=3", "10年=1", "20年=1" };
        // Bands with nobody in them are still listed with 0. The counts add up to 4, not 6,
        // because the unreadable and the missing birth date fall in no band.
        QTest::newRow("age bands, unreadable birth dates in none")
            << StatCategory::Age
            << QStringList { "20岁以下=1", "20-29岁=1", "30-39岁=0", "40-49岁=0", "50-59岁=1", "60岁以上=1" };
    }
    void each_category_counts_current_staff_by_its_column()
    {
        QFETCH(StatCategory, category);
        QFETCH(QStringList, expected);
        TestProgramFolder folder;
        addFixture(folder.db());

        QCOMPARE(describe(CategoryStatistics::count(folder.db(), category, kToday)), expected);
        QCOMPARE(CategoryStatistics::currentStaff(folder.db()), 6);
    }

    void age_falls_into_its_band_at_the_edges_data()
    {
        QTest::addColumn<int>("daysOld");
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("band");
        QTest::newRow("one day short of 20") << 7304 << 19 << "20岁以下";
        QTest::newRow("20") << 7305 << 20 << "20-29岁";
        // Thirty years are 30 * 365.25 = 10957.5 days, so day 10957 still gives 29 and day 10958
        // gives 30. The edge at 50 (18262.5 days) works the same way.
        QTest::newRow("29") << 10957 << 29 << "20-29岁";
        QTest::newRow("30") << 10958 << 30 << "30-39岁";
        QTest::newRow("39") << 14609 << 39 << "30-39岁";
        QTest::newRow("40") << 14610 << 40 << "40-49岁";
        QTest::newRow("49") << 18262 << 49 << "40-49岁";
        QTest::newRow("50") << 18263 << 50 << "50-59岁";
        QTest::newRow("one day short of 60") << 21914 << 59 << "50-59岁";
        QTest::newRow("60") << 21915 << 60 << "60岁以上";
        QTest::newRow("newborn") << 0 << 0 << "20岁以下";
        // A birth date after today must give age 0, not -1, so that it still has a band to go to.
        QTest::newRow("born tomorrow") << -1 << 0 << "20岁以下";
        QTest::newRow("very old") << 40000 << 109 << "60岁以上";
    }
    void age_falls_into_its_band_at_the_edges()
    {
        QFETCH(int, daysOld);
        QFETCH(int, age);
        QFETCH(QString, band);
        int computed = CategoryStatistics::age(kToday.addDays(-daysOld), kToday);
        QCOMPARE(computed, age);
        // ageBand returns an index into ageBandLabels, so checking the label also checks that the
        // two agree in order.
        QCOMPARE(CategoryStatistics::ageBandLabels().at(CategoryStatistics::ageBand(computed)), band);
    }

    void employees_born_on_one_day_count_together_and_resigned_never()
    {
        TestProgramFolder folder;
        // 35 * 366 is 12810 days, or 35.07 years: well inside the band from 30 to 39, away from
        // its edges.
        QString born = bornDaysAgo(35 * 366);
        addStaff(folder.db(), { QStringLiteral("男"), QVariant(), QString(), 1, 1, born });
        addStaff(folder.db(), { QStringLiteral("女"), QVariant(), QString(), 1, 1, born });
        addStaff(folder.db(), { QStringLiteral("女"), QVariant(), QString(), 1, 1, born, 1 });

        auto bands = CategoryStatistics::count(folder.db(), StatCategory::Age, kToday);
        // Index 2 is the third band, after those for under 20 and for 20 to 29.
        QCOMPARE(bands[2].label, QStringLiteral("30-39岁"));
        QCOMPARE(bands[2].count, 2);
        QCOMPARE(CategoryStatistics::currentStaff(folder.db()), 2);
    }

    void table_lines_show_counts_and_shares_of_the_current_staff()
    {
        TestProgramFolder folder;
        // Five men and three women make the shares exact: 5 / 8 is 62.50% and 3 / 8 is 37.50%.
        for (int i = 0; i < 8; ++i)
            addStaff(
                folder.db(), { i < 5 ? QStringLiteral("男") : QStringLiteral("女"), QVariant(), QString(), 0, 0, {} });
        auto lines = CategoryStatistics::tableLines(CategoryStatistics::count(folder.db(), StatCategory::Sex, kToday),
            CategoryStatistics::currentStaff(folder.db()));

        QCOMPARE(lines.size(), 2u);
        QCOMPARE(lines[0].caption, QStringLiteral("女"));
        QCOMPARE(lines[0].count, QStringLiteral("3"));
        QCOMPARE(lines[0].percentage, QStringLiteral("37.50%"));
        QCOMPARE(lines[1].caption, QStringLiteral("男"));
        QCOMPARE(lines[1].count, QStringLiteral("5"));
        QCOMPARE(lines[1].percentage, QStringLiteral("62.50%"));
    }

    void percentages_add_up_to_the_whole_within_rounding_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::newRow("halves") << QList<int> { 1, 1 };
        QTest::newRow("thirds") << QList<int> { 1, 1, 1 };
        QTest::newRow("sevenths") << QList<int> { 1, 1, 1, 1, 1, 1, 1 };
        QTest::newRow("uneven") << QList<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
        QTest::newRow("one group") << QList<int> { 42 };
        // The last group is 1 of 100001, about 0.001%, which shows as 0.00%: a group with people
        // in it may have a share of zero.
        QTest::newRow("large") << QList<int> { 33333, 33333, 33334, 1 };
    }
    void percentages_add_up_to_the_whole_within_rounding()
    {
        QFETCH(QList<int>, counts);
        // The start value qint64(0) sets the type of the sum, so the counts are added in 64 bits.
        qint64 total = std::accumulate(counts.begin(), counts.end(), qint64(0));
        double sum = 0;
        for (const StatTableLine& line : CategoryStatistics::tableLines(groupsOf(counts), total)) {
            QVERIFY2(line.percentage.endsWith(QLatin1Char('%')), qPrintable(line.percentage));
            // For "33.33%" the part after the point is "33%", three characters long.
            QCOMPARE(line.percentage.section(QLatin1Char('.'), 1).size(), 3); // two decimals and "%"
            sum += line.percentage.chopped(1).toDouble();
        }
        // Rounding to two decimals shifts a line by at most 0.005, so the allowance grows with the
        // number of lines. Three thirds give 3 * 33.33 = 99.99, off by 0.01 where 0.015 is
        // allowed. The 1e-9 covers floating-point error in the sum.
        QVERIFY2(std::abs(sum - 100.0) <= 0.005 * counts.size() + 1e-9, qPrintable(QString::number(sum)));
    }

    void with_no_current_staff_every_share_is_zero()
    {
        // A total of zero must give a plain zero share and not the result of a division by zero.
        QCOMPARE(CategoryStatistics::percentage(0, 0), QStringLiteral("0.00%"));
        TestProgramFolder folder;
        // The one employee has resigned, so the table has rows but the current staff is 0. The six
        // age bands are still expected, with zero counts.
        addStaff(folder.db(), { QStringLiteral("男"), QVariant(), QString(), 0, 0, bornDaysAgo(9000), 1 });
        auto bands = CategoryStatistics::count(folder.db(), StatCategory::Age, kToday);
        auto lines = CategoryStatistics::tableLines(bands, CategoryStatistics::currentStaff(folder.db()));
        QCOMPARE(lines.size(), 6u);
        for (const StatTableLine& line : lines) {
            QCOMPARE(line.count, QStringLiteral("0"));
            QCOMPARE(line.percentage, QStringLiteral("0.00%"));
        }
    }

    void category_list_takes_captions_in_force_in_its_fixed_order()
    {
        TestProgramFolder folder;
        // Renamed (sg = 0) shows zd_name; the order of the zdsz rows does not matter.
        folder.db().execute(
            QStringLiteral("update zdsz set zd_name=?, sg=0 where zd='gl'"), { QStringLiteral("工作年限") });
        // Raises the id of the row for Sex by 1000; its caption must still come first in the list.
        folder.db().execute(QStringLiteral("update zdsz set id=id+1000 where zd='Sex'"));

        QStringList entries = StatisticsCatalogue::listEntries(folder.db());
        // The parentheses round the expected list keep its commas from being read as separators
        // between the macro's arguments.
        QCOMPARE(entries,
            (QStringList { "性别", "民族", "政治面貌", "婚姻状况", "文化程度", "所学专业", "工作年限", "部门", "职称",
                "职务", "工种", "本单位工龄", "年    龄" }));
        // Positions count from 0 and match the list above: 性别 is the first of 13 entries and 年
        // 龄 the last, at 12.
        QCOMPARE(StatisticsCatalogue::position(StatCategory::Sex), 0);
        QCOMPARE(StatisticsCatalogue::position(StatCategory::Age), 12);
        QCOMPARE(QString::fromLatin1(StatisticsCatalogue::definition(StatCategory::ServiceHere).right),
            QStringLiteral("gonglintong"));
    }

    void exporting_twice_leaves_only_the_second_export_and_a_sheet_with_titles()
    {
        TestProgramFolder folder;
        QString file = QDir(folder.path()).filePath(QStringLiteral("数据统计表.xlsx"));
        QStringList titles { QStringLiteral("性别"), QStringLiteral("人数"), QStringLiteral("所占百分比(%)") };
        // The first export has three lines and the second two, so a line that was not cleared away
        // would show in the counts below.
        std::vector<StatTableLine> first { { "女", "3", "37.50%" }, { "男", "5", "62.50%" }, { "", "0", "0.00%" } };
        std::vector<StatTableLine> second { { "5年", "1", "50.00%" }, { "10年", "1", "50.00%" } };

        StatisticsExport::exportTable(folder.db(), titles, first, file);
        StatisticsExport::exportTable(folder.db(), titles, second, file);

        auto stored = StatisticsExport::scratchLines(folder.db());
        QCOMPARE(stored.size(), 2u);
        QCOMPARE(stored[0].caption, QStringLiteral("5年"));
        QCOMPARE(stored[1].percentage, QStringLiteral("50.00%"));
        // Counts the table's rows directly as well, so the check does not rest on scratchLines
        // alone.
        QCOMPARE(folder.db().scalar(QStringLiteral("select count(*) from tjfx")).toInt(), 2);
        QCOMPARE(XlsxCells::rows(file),
            (QList<QStringList> { titles, { "5年", "1", "50.00%" }, { "10年", "1", "50.00%" } }));
    }

    void a_database_error_during_export_keeps_the_last_export_and_writes_no_file()
    {
        TestProgramFolder folder;
        QString file = QDir(folder.path()).filePath(QStringLiteral("统计.xlsx"));
        QStringList titles { QStringLiteral("性别"), QStringLiteral("人数"), QStringLiteral("所占百分比(%)") };
        // Stores an earlier export before the refusal is set up; this is the line that must
        // survive.
        StatisticsExport::refillScratch(folder.db(), { { "男", "1", "100.00%" } });
        // Inserts are refused just for the caption 坏. The other line of the export is acceptable,
        // so the failure concerns one line of a list that is otherwise fine, and none of that list
        // may remain.
        refuseWrites(folder.db(), QStringLiteral("refuse"), QStringLiteral("tjfx"), QStringLiteral("insert"),
            QStringLiteral("refused"), QStringLiteral("new.tjxm='坏'"));

        QVERIFY_THROWS_EXCEPTION(DbError,
            StatisticsExport::exportTable(
                folder.db(), titles, { { "女", "1", "50.00%" }, { "坏", "1", "50.00%" } }, file));

        QVERIFY(!QFile::exists(file));
        // The failed export must also close its transaction; left open, it would take in whatever
        // the program wrote next.
        QVERIFY(!folder.db().inTransaction());
        auto stored = StatisticsExport::scratchLines(folder.db());
        QCOMPARE(stored.size(), 1u);
        // The old line is back and 女 is absent: both the clearing of the table and any insert
        // before the error were undone.
        QCOMPARE(stored[0].caption, QStringLiteral("男"));
    }
};

QTEST_MAIN(StatisticsTest)
#include "tst_statistics.moc"
