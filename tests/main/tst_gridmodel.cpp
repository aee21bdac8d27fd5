/*
 * Runs GridModel on a real database and checks paging, stored cells, sorting, footer totals and
 * the staff filters. Tests insert rows, set the model's columns and, where needed, its footer, and
 * then call setSource, which reads the first page; fetchAll brings in the rest. StaffFilter and
 * StaffSearch build the conditions, and currentStaff narrows them to rows whose sflz is 0 in these
 * tests. Most results are compared as a list of one field's values over all rows.
 */
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "grid/CellBlocks.h"
#include "grid/GridModel.h"
#include "records/StaffFilter.h"
#include "records/StaffSearch.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

class GridModelTest : public QObject {
    Q_OBJECT

private:
    // A row with sflz 1 must stay out of every currentStaff list. grjl is always filled, so an
    // invalid value for it in the model means that the column was not read, not that it was empty.
    static void addStaff(Database& db, const QString& bid, const QString& name, const QString& sex,
        const QString& department, int gl = 0, int sflz = 0)
    {
        StaffRow(bid, name)
            .set("Sex", sex)
            .set("Department", department)
            .set("gl", gl)
            .set("sflz", sflz)
            .set("grjl", QStringLiteral("long text"))
            .addTo(db);
    }

    // Tests address these columns by index: 0 is BID, 1 Name, 2 Sex and 3 gl. A column inserted in
    // front of one of them shifts those numbers, so tests that add one look columns up by field or
    // with columnOf.
    static std::vector<GridColumn> staffColumns()
    {
        return { { QStringLiteral("BID"), QStringLiteral("编号"), 70, Qt::AlignCenter, true, false },
            { QStringLiteral("Name"), QStringLiteral("姓名"), 70, Qt::AlignCenter, true, false },
            { QStringLiteral("Sex"), QStringLiteral("性别"), 40, Qt::AlignCenter, true, false },
            { QStringLiteral("gl"), QStringLiteral("工龄"), 40, Qt::AlignCenter, true, true },
            { QStringLiteral("grjl"), QStringLiteral("个人简历"), 200, Qt::AlignLeft, false, false } };
    }

    // Loads all pages first, because rowCount covers only the rows read so far. Null and empty
    // both come out as an empty string.
    static QStringList column(GridModel& model, const QString& field)
    {
        model.fetchAll();
        QStringList values;
        for (int row = 0; row < model.rowCount(); ++row)
            values << model.value(row, field).toString();
        return values;
    }

private slots:
    void long_list_is_read_page_by_page_and_counted_in_full()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // One transaction around all the inserts saves a commit for each of the 1000 rows.
        Transaction transaction(db);
        // Every tenth row (i = 9, 19 and so on) gets sflz 1, which leaves 900 of the 1000 in the
        // list. Numbers are padded to five digits, so 7 becomes 00007.
        for (int i = 0; i < 1000; ++i)
            addStaff(db, QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i),
                QStringLiteral("男"), QStringLiteral("总部"), i % 40, i % 10 == 9 ? 1 : 0);
        transaction.commit();

        GridModel model(db);
        model.setColumns(staffColumns());
        model.setSource(StaffFilter::all().currentStaff());
        // The full count is asked for while only one page is loaded, so it cannot come from the
        // rows in memory.
        QCOMPARE(model.rowCount(), GridModel::kPageSize);
        QVERIFY(model.canFetchMore());
        QCOMPARE(model.totalRowCount(), 900);
        model.fetchAll();
        QCOMPARE(model.rowCount(), 900);
        QVERIFY(!model.canFetchMore());
        // 900 rows with 900 different keys: no row was delivered twice where one page meets the
        // next.
        QSet<qint64> keys;
        for (int row = 0; row < model.rowCount(); ++row)
            keys.insert(model.rowKey(row));
        QCOMPARE(keys.size(), 900);
        QVERIFY(!model.value(0, QStringLiteral("grjl")).isValid()); // hidden column never read
    }

    // Rows are kept packed: every kind of stored value must come back as it was stored.
    void cells_come_back_as_stored()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // At 603 bytes the text is too long for a length kept in a single byte, and the ASCII end
        // shows whether its tail survived.
        const QString longText = QString(200, QChar(0x4E2D)) + QStringLiteral("end"); // 603 UTF-8 bytes
        // Null in Sex and an empty string in Department must stay distinct, and -7 must keep its
        // sign.
        db.execute(QStringLiteral("insert into baseinfo (BID, Name, Sex, Department, gl, sflz) "
                                  "values ('a', ?, null, '', -7, 0)"),
            { longText });
        // A file written by another tool may hold a fraction in a whole-number column; a server
        // column holds whole numbers only.
        const bool fractionKept = db.isLocalFile();
        db.execute(QStringLiteral("insert into baseinfo (BID, Name, Sex, Department, gl, sflz) "
                                  "values ('b', 'x', '女', 'A/B', %1, 0)")
                       .arg(fractionKept ? QStringLiteral("2.5") : QStringLiteral("25")));
        GridModel model(db);
        std::vector<GridColumn> columns = staffColumns();
        // Department goes in at index 3 and pushes gl to 4, which is why gl is found with columnOf
        // further down.
        columns.insert(columns.begin() + 3, { QStringLiteral("Department"), QStringLiteral("部门") });
        model.setColumns(columns);
        model.setSource(StaffFilter::all().currentStaff());
        QCOMPARE(model.rowCount(), 2);

        QCOMPARE(model.value(0, QStringLiteral("Name")).toString(), longText);
        QVERIFY(model.value(0, QStringLiteral("Sex")).isNull());
        QVERIFY(!model.value(0, QStringLiteral("Department")).isNull());
        QCOMPARE(model.value(0, QStringLiteral("Department")).toString(), QString());
        QCOMPARE(model.value(0, QStringLiteral("gl")).toLongLong(), -7);
        QCOMPARE(model.value(1, QStringLiteral("Sex")).toString(), QStringLiteral("女"));
        QCOMPARE(model.value(1, QStringLiteral("Department")).toString(), QStringLiteral("A/B"));
        // Read as a double, because a whole-number read would lose the half of 2.5. The displayed
        // text must show the fraction as well.
        QCOMPARE(model.value(1, QStringLiteral("gl")).toDouble(), fractionKept ? 2.5 : 25);
        QCOMPARE(model.data(model.index(1, model.columnOf(QStringLiteral("gl")))).toString(),
            fractionKept ? QStringLiteral("2.5") : QStringLiteral("25"));
    }

    // The rows' cells are kept one after another in large blocks: a row longer than a block, rows
    // on both sides of it, and a row read again in place must all come back whole.
    void rows_longer_than_a_block_and_rows_read_again_keep_their_cells()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // The length exceeds a block by 101 characters, and the last one takes several bytes in
        // UTF-8, so a text cut short or split wrongly would not compare equal.
        const QString huge = QString(CellBlocks::kBlockSize + 100, QLatin1Char('x')) + QStringLiteral("尾");
        // Gives BID 1 the name 甲, 2 the name 乙 and 3 the name 丙, each with gl equal to its number.
        // The long text then goes to row 2, between two short rows.
        for (int i = 1; i <= 3; ++i)
            addStaff(db, QString::number(i), QStringLiteral("甲乙丙").mid(i - 1, 1), QStringLiteral("男"),
                QStringLiteral("A"), i);
        db.execute(QStringLiteral("update baseinfo set Phone1=? where BID='2'"), { huge });
        GridModel model(db);
        std::vector<GridColumn> columns = staffColumns();
        columns.insert(columns.begin() + 2, { QStringLiteral("Phone1"), QStringLiteral("电话") });
        model.setColumns(columns);
        model.setSource(StaffFilter::all().currentStaff());
        // Phone1 was never set for rows 1 and 3. Name and gl are checked too, since cells around
        // the long one could be damaged while it reads correctly itself.
        QCOMPARE(column(model, QStringLiteral("Phone1")), (QStringList { "", huge, "" }));
        QCOMPARE(column(model, QStringLiteral("Name")), (QStringList { "甲", "乙", "丙" }));
        QCOMPARE(column(model, QStringLiteral("gl")), (QStringList { "1", "2", "3" }));

        // Changes the row behind the model's back; reloadRow finds it by key, not by row number,
        // and must leave its neighbours as they were.
        db.execute(QStringLiteral("update baseinfo set Name='丁', gl=9 where BID='1'"));
        model.reloadRow(model.rowKey(0));
        QCOMPARE(column(model, QStringLiteral("Name")), (QStringList { "丁", "乙", "丙" }));
        // gl is now 9, 2 and 3 for BID 1, 2 and 3, so ascending order puts 2 first, then 3, then
        // 1, and the long row moves to the top.
        model.toggleSortLevel(model.columnOf(QStringLiteral("gl")));
        QCOMPARE(column(model, QStringLiteral("BID")), (QStringList { "2", "3", "1" }));
        QCOMPARE(column(model, QStringLiteral("Phone1")), (QStringList { huge, "", "" }));
        // Setting the source again drops the sorting, and the changed values now come from a full
        // read instead of reloadRow.
        model.setSource(StaffFilter::all().currentStaff());
        QCOMPARE(column(model, QStringLiteral("Name")), (QStringList { "丁", "乙", "丙" }));
        QCOMPARE(column(model, QStringLiteral("gl")), (QStringList { "9", "2", "3" }));
    }

    void title_clicks_sort_by_several_levels_with_marks()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // The gl values 3, 12, 3 and 9 tell number order from text order: as text, 12 would come
        // before 3.
        addStaff(db, QStringLiteral("1"), QStringLiteral("丙"), QStringLiteral("女"), QStringLiteral("A"), 3);
        addStaff(db, QStringLiteral("2"), QStringLiteral("甲"), QStringLiteral("男"), QStringLiteral("A"), 12);
        addStaff(db, QStringLiteral("3"), QStringLiteral("乙"), QStringLiteral("女"), QStringLiteral("A"), 3);
        addStaff(db, QStringLiteral("4"), QStringLiteral("丁"), QStringLiteral("男"), QStringLiteral("A"), 9);
        GridModel model(db);
        model.setColumns(staffColumns());
        model.setSource(StaffFilter::all().currentStaff());

        model.toggleSortLevel(3); // 工龄 as a number: 3 < 9 < 12
        QCOMPARE(column(model, QStringLiteral("BID")), (QStringList { "1", "3", "4", "2" }));
        model.toggleSortLevel(2); // then 性别
        model.toggleSortLevel(3); // 工龄 turns round, still the first level
        // Falling gl gives 12, 9, 3, 3. BID 1 and 3 tie on gl and also on 性别, the second level,
        // and come out with 1 before 3.
        QCOMPARE(column(model, QStringLiteral("BID")), (QStringList { "2", "4", "1", "3" }));
        // The arrow gives the direction and the digit the level. The second click on 工龄 changes
        // only its arrow, and an unsorted column keeps its bare title.
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("工龄 ▼1"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("性别 ▲2"));
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("编号"));

        // 100 is now the largest gl, so with the falling order kept, BID 3 has to move to the top.
        db.execute(QStringLiteral("update baseinfo set gl=100 where BID='3'"));
        model.refresh(); // a refresh keeps the order
        QCOMPARE(column(model, QStringLiteral("BID")).first(), QStringLiteral("3"));
        model.setSource(StaffFilter::all().currentStaff()); // a new list does not
        QVERIFY(model.sortLevels().empty());
        QCOMPARE(column(model, QStringLiteral("BID")), (QStringList { "1", "2", "3", "4" }));
    }

    void footer_counts_and_sums_the_whole_filtered_list()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // i % 3 is 0 for 100 of the 300 rows, and these get 女. With gl 2 in each, the footer must
        // count 100 and sum 200; unfiltered it would be 300 and 600.
        for (int i = 0; i < 300; ++i)
            addStaff(db, QString::number(i), QStringLiteral("员工"),
                i % 3 ? QStringLiteral("男") : QStringLiteral("女"), QStringLiteral("A"), 2);
        GridModel model(db);
        model.setColumns(staffColumns());
        // Footer cells are assigned by field name but read by column index. Sex, at index 2, has
        // none and gives an empty text.
        model.setFooter({ { QStringLiteral("BID"), GridFooterCell::Kind::Text, QStringLiteral("合计：") },
            { QStringLiteral("Name"), GridFooterCell::Kind::Count, {} },
            { QStringLiteral("gl"), GridFooterCell::Kind::Sum, {} } });
        model.setSource(StaffFilter::category(QStringLiteral("Sex"), QStringLiteral("女")).currentStaff());
        QCOMPARE(model.footerText(0), QStringLiteral("合计："));
        QCOMPARE(model.footerText(1), QStringLiteral("100"));
        QCOMPARE(model.footerText(3), QStringLiteral("200"));
        QCOMPARE(model.footerText(2), QString());
    }

    // More matches than the first page: the footer's count comes from the count statement,
    // which each filter of the tree and the search writes in its own form.
    void footer_counts_a_filtered_list_longer_than_its_first_page_data()
    {
        // An index into the filters vector of the test below; the two must stay in the same order.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("expected");
        // 300 rows A in 总部/销售部/一组 and 20 rows B in 总部/销售部.
        QTest::newRow("tree: top-level department") << 0 << 320;
        // 300 rows A and 20 rows C are 女; rows B are 男.
        QTest::newRow("tree: category") << 1 << 320;
        // 明 is in the names of the 300 rows A and the 20 rows C, but not in 李四 of rows B.
        QTest::newRow("fuzzy name search") << 2 << 320;
        // Both criteria must hold: rows B fail on sex and rows C on department, so only the 300
        // rows A remain.
        QTest::newRow("search: sex and department, fuzzy") << 3 << 300;
    }

    void footer_counts_a_filtered_list_longer_than_its_first_page()
    {
        QFETCH(int, kind);
        QFETCH(int, expected);
        TestProgramFolder folder;
        Database& db = folder.db();
        Transaction transaction(db);
        for (int i = 0; i < 300; ++i)
            addStaff(db, QStringLiteral("A%1").arg(i), QStringLiteral("张明%1").arg(i), QStringLiteral("女"),
                QStringLiteral("总部/销售部/一组"));
        for (int i = 0; i < 20; ++i) {
            addStaff(db, QStringLiteral("B%1").arg(i), QStringLiteral("李四%1").arg(i), QStringLiteral("男"),
                QStringLiteral("总部/销售部"));
            addStaff(db, QStringLiteral("C%1").arg(i), QStringLiteral("王明%1").arg(i), QStringLiteral("女"),
                QStringLiteral("总部/财务部"));
        }
        // Rows D match all four filters but have sflz 1. If the count statement lost that
        // condition, each total would be 10 too high.
        for (int i = 0; i < 10; ++i)
            addStaff(db, QStringLiteral("D%1").arg(i), QStringLiteral("张明离%1").arg(i), QStringLiteral("女"),
                QStringLiteral("总部/销售部"), 0, 1);
        transaction.commit();

        const std::vector<StaffFilter> filters { StaffFilter::departmentContains(QStringLiteral("销售部")),
            StaffFilter::category(QStringLiteral("Sex"), QStringLiteral("女")),
            StaffSearch::filter(
                { SearchCriterion::matching(QStringLiteral("Name"), QStringLiteral("明")) }, SearchMode::Fuzzy),
            StaffSearch::filter({ SearchCriterion::matching(QStringLiteral("Sex"), QStringLiteral("女")),
                                    SearchCriterion::matching(QStringLiteral("Department"), QStringLiteral("销售部")) },
                SearchMode::Fuzzy) };
        GridModel model(db);
        model.setColumns(staffColumns());
        model.setFooter({ { QStringLiteral("Name"), GridFooterCell::Kind::Count, {} } });
        model.setSource(filters[size_t(kind)].currentStaff());
        // A full first page shows that more rows are waiting, so a footer that counted only loaded
        // rows would give a smaller number.
        QCOMPARE(model.rowCount(), GridModel::kPageSize);
        QVERIFY(model.lastReadError().isEmpty());
        QCOMPARE(model.footerText(1), QString::number(expected));
        // Checked once after the page was read and again after the footer text was asked for,
        // which tells a failed page from a failed count. The rows fetched afterwards must agree
        // with the count.
        QVERIFY(model.lastReadError().isEmpty());
        model.fetchAll();
        QCOMPARE(model.rowCount(), expected);
    }

    void department_filter_takes_the_name_literally_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QStringList>("expected");
        // Matches the name anywhere in the path: 总部/销售部, its 一组 and also 海外销售部. 销售一部 does not
        // contain it, and BID 8 has sflz 1.
        QTest::newRow("top level with sub-departments and look-alikes") << "销售部"
                                                                        << "" << QStringList { "1", "2", "5" };
        // As a wildcard, the underscore would also match 销售一部 of BID 3.
        QTest::newRow("underscore is no wildcard") << "销售_部"
                                                   << "" << QStringList { "4" };
        // As a wildcard, the percent sign would also match 1000 of BID 9, a row that is there for
        // this case.
        QTest::newRow("percent is no wildcard") << "100%"
                                                << "" << QStringList { "6" };
        QTest::newRow("quote is a plain character") << "O'Brien组"
                                                    << "" << QStringList { "7" };
        // Only this row has a parent, so it alone goes through subDepartment: 销售部 and 一组 must
        // match 总部/销售部/一组.
        QTest::newRow("sub-department by parent and name") << "一组"
                                                           << "销售部" << QStringList { "2" };
    }

    void department_filter_takes_the_name_literally()
    {
        QFETCH(QString, node);
        QFETCH(QString, parent);
        QFETCH(QStringList, expected);
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "1", "甲", "男", "总部/销售部");
        addStaff(db, "2", "乙", "男", "总部/销售部/一组");
        addStaff(db, "3", "丙", "男", "总部/销售一部");
        addStaff(db, "4", "丁", "男", "销售_部");
        addStaff(db, "5", "戊", "男", "海外销售部");
        addStaff(db, "6", "己", "男", "100%");
        addStaff(db, "7", "庚", "男", "O'Brien组");
        addStaff(db, "8", "辛", "男", "总部/销售部", 0, 1);
        addStaff(db, "9", "壬", "男", "1000");
        GridModel model(db);
        model.setColumns(staffColumns());
        StaffFilter filter
            = parent.isEmpty() ? StaffFilter::departmentContains(node) : StaffFilter::subDepartment(parent, node);
        model.setSource(filter.currentStaff());
        QCOMPARE(column(model, QStringLiteral("BID")), expected);
    }

    void failing_query_leaves_an_empty_list()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "1", "甲", "男", "A");
        GridModel model(db);
        model.setColumns(staffColumns());
        // A good list is loaded first, so the zeros at the end show that the failed source cleared
        // it.
        model.setSource(StaffFilter::all().currentStaff());
        QCOMPARE(model.rowCount(), 1);
        GridSource broken = StaffFilter::all().currentStaff();
        // The column does not exist, so the statement fails, while the single value still matches
        // the single placeholder.
        broken.condition = QStringLiteral("nosuchcolumn=?");
        broken.values = { 1 };
        // The error reaches the caller, and the row of the earlier list must not stay behind as if
        // it belonged to the new source.
        QVERIFY_THROWS_EXCEPTION(DbError, model.setSource(broken));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.totalRowCount(), 0);
    }
};

QTEST_MAIN(GridModelTest)
#include "tst_gridmodel.moc"
