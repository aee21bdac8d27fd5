/*
 * Checks the rules beneath the subrecord windows without opening one: how typed dates and money
 * are parsed, how searches and due lists select rows, and what a save refuses or stores.
 * ContractModule's descriptor supplies the table, search items and fields; SubrecordQueries turns
 * it into a GridSource, which listed() runs through a GridModel, while SubrecordStore reads and
 * saves entries. Tests that touch the database build their own in a TestProgramFolder and add
 * staff before contracts, because rows are linked to people by number. An empty optional from save
 * means success; a Refusal carries the message and the field to focus.
 */
#include "base/DateEntry.h"
#include "base/Money.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "grid/GridModel.h"
#include "subrecords/ContractModule.h"
#include "subrecords/SubrecordModule.h"
#include "subrecords/SubrecordQueries.h"
#include "subrecords/SubrecordStore.h"
#include "support/FixedToday.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

// Every "today" in these tests, fixed so that no result moves at midnight.
const QDate kToday(2024, 5, 15);

namespace {

// An sflz of 1 makes the person resigned, which bars saving for that number; the default 0 is a
// current employee.
void addStaff(Database& db, const QString& bid, const QString& name, int sflz = 0,
    const QString& employDate = QStringLiteral("2010-05-01"))
{
    StaffRow(bid, name).set("EmployDate", employDate).set("sflz", sflz).addTo(db);
}

// Writes straight to the table, past the checks of SubrecordStore, so a test can plant values that
// a save would refuse, such as 2021/13/01. The renewal column name is pasted into the SQL and must
// be a literal column of ldht.
qint64 addContract(Database& db, const QString& bid, const QString& start, const QString& end,
    const QString& renewalColumn = {}, const QString& renewalEnd = {})
{
    db.execute(QStringLiteral("insert into ldht (BID, StartDate, EndDate) values (?, ?, ?)"), { bid, start, end });
    // Taken right after the insert, before another statement can change it; the update below and
    // the callers address the contract by this id.
    qint64 id = db.lastInsertId();
    if (!renewalColumn.isEmpty())
        db.execute(QStringLiteral("update ldht set %1=? where id=?").arg(renewalColumn), { renewalEnd, id });
    return id;
}

// Returns one field of every row in the order the source delivers, so comparisons with a list
// check order as well as content. The default field is the contract's own number, which tells the
// rows apart by person.
QStringList listed(Database& db, const GridSource& source, const QString& field = QStringLiteral("ldht.BID"))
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

// Leaves the id unset, which makes save insert a new contract; save then fills in the id of the
// stored row. Only the two dates a contract requires are given, and a test appends other columns
// itself.
SubrecordEntry contractEntry(const QString& bid, const QString& name, const QString& start, const QString& end)
{
    SubrecordEntry entry;
    entry.bid = bid;
    entry.name = name;
    entry.values = { { "StartDate", start }, { "EndDate", end } };
    return entry;
}

const SubrecordModule& contracts()
{
    return ContractModule::descriptor();
}

} // namespace

// FixedToday is a member, so it is in place before the first slot runs and stays until the last
// one has finished. Tests that pass a date themselves use the same kToday.
class SubrecordRulesTest : public QObject {
    Q_OBJECT

    FixedToday m_today { kToday };

private slots:
    void typed_dates_are_stored_as_yyyy_mm_dd_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("as stored") << "2008-08-08"
                                   << "2008-08-08";
        QTest::newRow("no leading zeros") << "2008-8-8"
                                          << "2008-08-08";
        QTest::newRow("slashes") << "2019/3/1"
                                 << "2019-03-01";
        QTest::newRow("blanks around") << "  2019-03-01 "
                                       << "2019-03-01";
        QTest::newRow("leap day") << "2020-2-29"
                                  << "2020-02-29";
        QTest::newRow("no such day") << "2019-02-29"
                                     << "";
        QTest::newRow("month 13") << "2019-13-01"
                                  << "";
        QTest::newRow("mixed separators") << "2019-03/01"
                                          << "";
        QTest::newRow("words") << "明年三月"
                               << "";
        // Eight digits are read as year, month and day, 4 + 2 + 2, and must still name a real day:
        // 20190230 is refused below. Seven digits are refused too, since 2019031 could be split in
        // more than one way.
        QTest::newRow("digits only") << "20190301"
                                     << "2019-03-01";
        QTest::newRow("digits only, no such day") << "20190230"
                                                  << "";
        QTest::newRow("digits only, too few") << "2019031"
                                              << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void typed_dates_are_stored_as_yyyy_mm_dd()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // A refusal becomes a null QString, which Qt compares as equal to the empty text in the
        // stored column.
        QCOMPARE(DateEntry::normalise(typed).value_or(QString()), stored);
    }

    // One unit is 0.0001, so 3500 becomes 35000000 and .5 becomes 5000. A fifth decimal has no
    // unit to hold it and is refused rather than rounded.
    void money_is_exact_in_units_of_a_ten_thousandth_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("units"); // -1: refused
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << "3500" << qint64(35000000) << "3500";
        QTest::newRow("half") << "3500.5" << qint64(35005000) << "3500.5";
        QTest::newRow("four decimals") << "0.0001" << qint64(1) << "0.0001";
        QTest::newRow("leading point") << ".5" << qint64(5000) << "0.5";
        QTest::newRow("two points") << "1.2.3" << qint64(-1) << "";
        QTest::newRow("five decimals") << "1.00001" << qint64(-1) << "";
        QTest::newRow("letters") << "12a" << qint64(-1) << "";
        QTest::newRow("nothing") << "" << qint64(-1) << "";
    }

    void money_is_exact_in_units_of_a_ten_thousandth()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, units);
        QFETCH(QString, shown);
        std::optional<qint64> parsed = Money::parse(typed);
        // -1 stands for a refusal in the table, so no row may use it as a real amount.
        QCOMPARE(parsed.value_or(-1), units);
        if (parsed)
            QCOMPARE(Money::text(*parsed), shown);
        // With a second argument the text has that many decimals: 600000 gives 60.00, whereas
        // without one trailing zeros are dropped, as in 3500.5. The negative amount checks that
        // the sign is kept and the fraction is not lost.
        QCOMPARE(Money::text(600000, 2), QStringLiteral("60.00"));
        QCOMPARE(Money::text(-455000, 2), QStringLiteral("-45.50"));
    }

    void search_values_are_bound_and_compared_as_typed_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("number, part") << "编号" << false << "0" << QStringList { "001", "002" };
        QTest::newRow("number, exact") << "编号" << true << "001" << QStringList { "001" };
        QTest::newRow("name, part") << "姓名" << false << "张" << QStringList { "001", "002" };
        // Exact compares the whole name, so the surname alone finds nobody, although the same text
        // as a part finds two people.
        QTest::newRow("name, exact") << "姓名" << true << "张" << QStringList {};
        QTest::newRow("quote matched literally") << "编号" << true << "O'1" << QStringList { "O'1" };
        // Were the text pasted into the condition, this would match every row. Bound as a value,
        // it is merely a number that nobody has.
        QTest::newRow("no way out of the value") << "编号" << false << "' or '1'='1" << QStringList {};
        // A missing note reads as the empty text the list shows for it.
        QTest::newRow("note, empty text, part") << "辞职说明" << false << "" << QStringList { "001", "002", "O'1" };
        // 002 is the one contract with a note, so an exact search for the empty text leaves it
        // out, while the null notes of the other two count as empty.
        QTest::newRow("note, empty text, exact") << "辞职说明" << true << "" << QStringList { "001", "O'1" };
    }

    void search_values_are_bound_and_compared_as_typed()
    {
        QFETCH(QString, item);
        QFETCH(bool, exact);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        addStaff(db, "002", "张四");
        addStaff(db, "O'1", "王五");
        addContract(db, "001", "2019-01-01", "2020-01-01");
        addContract(db, "002", "2019-01-01", "2020-01-01");
        db.execute("update ldht set Cizhi='个人原因' where BID='002'");
        addContract(db, "O'1", "2019-01-01", "2020-01-01");

        SearchRequest request;
        // Items are found by caption, so the table above does not depend on their position in the
        // descriptor. A caption that matches none would leave the request at its default item.
        for (int i = 0; i < contracts().searchItems.size(); ++i) {
            if (contracts().searchItems[i].caption == item)
                request.item = i;
        }
        request.exact = exact;
        request.text = text;
        QCOMPARE(listed(db, SubrecordQueries(contracts()).search(request)), found);
    }

    void a_date_search_includes_both_ends()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        // The first and last of the four dates lie one day outside March, the middle two exactly
        // on its ends, so an off-by-one at either end changes the result.
        addContract(db, "001", "2019-02-28", "2020-01-01");
        addContract(db, "001", "2019-03-01", "2020-01-01");
        addContract(db, "001", "2019-03-31", "2020-01-01");
        addContract(db, "001", "2019-04-01", "2020-01-01");
        SearchRequest request;
        request.item = 3; // 签订劳动合同时间
        request.from = QDate(2019, 3, 1);
        request.to = QDate(2019, 3, 31);
        QCOMPARE(listed(db, SubrecordQueries(contracts()).search(request), "ldht.StartDate"),
            (QStringList { "2019-03-01", "2019-03-31" }));
    }

    void search_items_and_comparisons_outside_the_descriptor_are_refused()
    {
        SubrecordQueries queries(contracts());
        SearchRequest request;
        // The size is one past the last valid index; together with -1 below it tests both ends of
        // the range.
        request.item = contracts().searchItems.size();
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, queries.search(request));
        request.item = -1;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, queries.search(request));

        // A copy, so replacing the search items does not alter the descriptor shared by the other
        // tests.
        SubrecordModule module = contracts();
        module.searchItems = { { "请假天数", "ldht.id", SearchItem::Kind::NumberCompare } };
        SubrecordQueries numbers(module);
        request.item = 0;
        request.text = "3";
        // The comparison becomes part of the SQL text, as the condition ldht.id>=? further down
        // shows, so an operator that is not recognised must be refused. The text is a valid 3
        // here, which leaves the comparison as the sole cause of the exception.
        request.comparison = "=1 or 1";
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, numbers.search(request));
        request.comparison = ">=";
        // Now the comparison is valid and the text is not: it must be a number as a whole, not
        // merely start with one.
        request.text = "3 or 1=1";
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, numbers.search(request));
        request.text = "3";
        GridSource source = numbers.search(request);
        QCOMPARE(source.condition, QStringLiteral("ldht.id>=?"));
        // The text is converted before it is bound, so the database compares with the number 3.0
        // and not with the string.
        QCOMPARE(source.values, QList<QVariant> { 3.0 });
    }

    // List 0 looks at EndDate and list n at End followed by n, so the five renewals run through
    // the same checks as the contract's own end.
    void due_lists_run_from_today_to_the_end_of_the_period_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("column");
        QTest::newRow("contract end") << 0 << "EndDate";
        for (int n = 1; n <= 5; ++n)
            QTest::addRow("renewal %d", n) << n << QStringLiteral("End%1").arg(n);
    }

    void due_lists_run_from_today_to_the_end_of_the_period()
    {
        QFETCH(int, list);
        QFETCH(QString, column);
        TestProgramFolder folder;
        Database& db = folder.db();
        // The reminder period is a setting in baseset; duePeriod must read back this 10 for
        // contracts.
        db.execute("update baseset set alerhetong=10");
        addStaff(db, "001", "张三");
        QDate today = kToday;
        // The case name doubles as staff number, so the expected lists read as the cases that fall
        // due. EndDate starts at 2019-12-31, long past, and then just the column under test is
        // moved near today; a renewal list that looked at EndDate by mistake would come out empty.
        auto add = [&](const QString& bid, int days) {
            addStaff(db, bid, bid);
            qint64 id = addContract(db, bid, "2019-01-01", "2019-12-31");
            db.execute(QStringLiteral("update ldht set %1=? where id=?").arg(column),
                { today.addDays(days).toString("yyyy-MM-dd"), id });
        };
        add("yesterday", -1);
        add("today", 0);
        // With today at 2024-05-15 the tenth day is 2024-05-25, still included; the next case,
        // 2024-05-26, is out.
        add("last day", 10);
        add("after", 11);
        int days = SubrecordQueries::duePeriod(db, contracts());
        QCOMPARE(days, 10);
        QCOMPARE(
            listed(db, SubrecordQueries(contracts()).due(list, today, days)), (QStringList { "today", "last day" }));
        // A period of 0 still covers today itself.
        QCOMPARE(listed(db, SubrecordQueries(contracts()).due(list, today, 0)), QStringList { "today" });
    }

    void saving_checks_in_the_dialog_order_data()
    {
        QTest::addColumn<QString>("bid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Both dates are empty as well, yet the message is about the number: it is checked first.
        // Two blanks count as no number.
        QTest::newRow("no number") << "  "
                                   << "张三"
                                   << ""
                                   << ""
                                   << "请填写编号！"
                                   << "IDEdt";
        QTest::newRow("unknown number") << "999"
                                        << "张三"
                                        << "2019-01-01"
                                        << "2020-01-01"
                                        << "编号与姓名不匹配，请检查！"
                                        << "IDEdt";
        QTest::newRow("name of another") << "001"
                                         << "李四"
                                         << "2019-01-01"
                                         << "2020-01-01"
                                         << "编号与姓名不匹配，请检查！"
                                         << "IDEdt";
        // Number and name do belong together here; the refusal comes from 003 being resigned, with
        // the same message as a mismatch.
        QTest::newRow("resigned") << "003"
                                  << "王五"
                                  << "2019-01-01"
                                  << "2020-01-01"
                                  << "编号与姓名不匹配，请检查！"
                                  << "IDEdt";
        QTest::newRow("no signing date") << "001"
                                         << "张三"
                                         << ""
                                         << "2020-01-01"
                                         << "请填写签订劳动合同时间！"
                                         << "StartDateEdt";
        QTest::newRow("no end date") << "001"
                                     << "张三"
                                     << "2019-01-01"
                                     << ""
                                     << "请填写劳动合同终止时间！"
                                     << "EndDateEdt";
        // A filled field that is no date gets the format message, not the one for a missing date,
        // and the focus goes to the field at fault.
        QTest::newRow("end is no date") << "001"
                                        << "张三"
                                        << "2019-01-01"
                                        << "明年"
                                        << "请输入正确的日期格式！如：2008-08-08"
                                        << "EndDateEdt";
    }

    void saving_checks_in_the_dialog_order()
    {
        QFETCH(QString, bid);
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        addStaff(db, "002", "李四");
        addStaff(db, "003", "王五", 1);
        SubrecordEntry entry = contractEntry(bid, name, start, end);
        std::optional<Refusal> refusal = SubrecordStore(db, contracts()).save(entry);
        QVERIFY(refusal);
        QCOMPARE(refusal->text, message);
        QCOMPARE(refusal->focus, focus);
        // A refused save must leave no row behind, whichever check stopped it.
        QCOMPARE(db.scalar("select count(*) from ldht").toInt(), 0);
    }

    void a_new_contract_stores_dates_as_yyyy_mm_dd_and_leaves_renewals_empty()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        // Blanks around the number and two loose date forms, so the checks below compare what save
        // made of them and not the text as typed.
        SubrecordEntry entry = contractEntry(" 001 ", "张三", "2019-3-1", "2022/2/28");
        entry.values.append(std::pair<QString, QString> { "Start1", "2022-3-1" });
        // An emptied optional date must be stored as null rather than as empty text, which isNull
        // below tells apart.
        entry.values.append(std::pair<QString, QString> { "End1", "" });
        entry.values.append(std::pair<QString, QString> { "Cizhi", "  说明  " });
        QVERIFY(!SubrecordStore(db, contracts()).save(entry));
        Statement row = db.prepare("select BID, StartDate, EndDate, Start1, End1, Cizhi from ldht where id=?");
        // Parameters are counted from 1, the result columns below from 0. The id was filled in by
        // the save.
        row.bind(1, entry.id);
        QVERIFY(row.next());
        QCOMPARE(row.text(0), QStringLiteral("001"));
        QCOMPARE(row.text(1), QStringLiteral("2019-03-01"));
        QCOMPARE(row.text(2), QStringLiteral("2022-02-28"));
        QCOMPARE(row.text(3), QStringLiteral("2022-03-01"));
        QVERIFY(row.isNull(4));
        QCOMPARE(row.text(5), QStringLiteral("说明"));
    }

    void an_emptied_renewal_is_cleared_on_editing_so_it_no_longer_falls_due()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        db.execute("update baseset set alerhetong=30");
        addStaff(db, "001", "张三");
        // 2024-05-20, well inside the 30 days, so the contract would be listed as due if the old
        // End1 survived the save.
        QString soon = kToday.addDays(5).toString("yyyy-MM-dd");
        qint64 id = addContract(db, "001", "2019-01-01", "2020-01-01", "End1", soon);
        SubrecordStore store(db, contracts());
        std::optional<SubrecordEntry> entry = store.read(id);
        QVERIFY(entry);
        QCOMPARE(entry->value("End1"), soon);
        // The binding is by reference, so clearing the text changes the entry itself; a copy would
        // leave the save with the old date.
        for (auto& [column, text] : entry->values) {
            if (column == QLatin1String("End1"))
                text.clear();
        }
        QVERIFY(!store.save(*entry));
        QVERIFY(db.scalar("select End1 from ldht where id=?", { id }).isNull());
        QCOMPARE(listed(db, SubrecordQueries(contracts()).due(1, kToday, 30)), QStringList {});
        // The edit must rewrite the same row without losing the number it is linked by.
        QCOMPARE(db.scalar("select BID from ldht where id=?", { id }).toString(), QStringLiteral("001"));
    }

    void an_unreadable_stored_date_left_alone_is_kept_on_editing()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        // Month 13 makes this no date, and it goes in directly because a save would not accept it.
        qint64 id = addContract(db, "001", "2019-01-01", "2020-01-01", "End1", "2021/13/01");
        SubrecordStore store(db, contracts());
        std::optional<SubrecordEntry> entry = store.read(id);
        QVERIFY(entry);
        for (auto& [column, text] : entry->values) {
            if (column == QLatin1String("Cizhi"))
                text = QStringLiteral("续签待定");
        }
        // Checked as typed, the stored text is no date; left alone in the dialog, it is kept.
        QVERIFY(store.save(*entry));
        // Naming a column in kept exempts its stored text from the date check and leaves it as it
        // is. The refused attempt above wrote nothing, so the same entry can be saved again, and
        // the changed note goes in this time.
        entry->kept << QStringLiteral("End1");
        QVERIFY(!store.save(*entry));
        QCOMPARE(db.scalar("select End1 from ldht where id=?", { id }).toString(), QStringLiteral("2021/13/01"));
        QCOMPARE(db.scalar("select Cizhi from ldht where id=?", { id }).toString(), QStringLiteral("续签待定"));
    }

    void a_contract_of_a_resigned_employee_is_listed_but_cannot_be_edited()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        qint64 id = addContract(db, "001", "2019-01-01", "2020-01-01");
        // He resigns after the contract is stored, so the row keeps its link: listing and read
        // still find it, while save and lookup accept current staff only.
        db.execute("update baseinfo set sflz=1 where BID='001'");
        QCOMPARE(listed(db, SubrecordQueries(contracts()).listing()), QStringList { "001" });
        SubrecordStore store(db, contracts());
        std::optional<SubrecordEntry> entry = store.read(id);
        QVERIFY(entry);
        for (auto& [column, text] : entry->values) {
            if (column == QLatin1String("EndDate"))
                text = "2030-01-01";
        }
        std::optional<Refusal> refusal = store.save(*entry);
        QVERIFY(refusal);
        QCOMPARE(refusal->text, QStringLiteral("编号与姓名不匹配，请检查！"));
        // The new end date in the entry was valid, so the old one still being stored shows that
        // the refusal came before any write.
        QCOMPARE(db.scalar("select EndDate from ldht where id=?", { id }).toString(), QStringLiteral("2020-01-01"));
        QVERIFY(!store.lookup("001")); // the number fills nothing either
    }

    void a_module_hook_refuses_or_fails_inside_the_save_transaction()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "张三");
        SubrecordModule module = contracts();
        // The hook sees the table before the new row is in it: it counts 0 for the first contract
        // and lets it through, then 1 for the second and refuses. Its refusal is handed back by
        // save unchanged.
        module.hooks.beforeWrite = [](Database& db, const SubrecordEntry& entry) -> std::optional<Refusal> {
            if (db.scalar("select count(*) from ldht where BID=?", { entry.bid }).toInt() > 0)
                return Refusal { "已有合同", "提示", Refusal::Icon::Warning, "IDEdt" };
            return std::nullopt;
        };
        SubrecordEntry first = contractEntry("001", "张三", "2019-01-01", "2020-01-01");
        QVERIFY(!SubrecordStore(db, module).save(first));
        SubrecordEntry second = contractEntry("001", "张三", "2020-01-01", "2021-01-01");
        QCOMPARE(SubrecordStore(db, module).save(second)->text, QStringLiteral("已有合同"));

        // The first hook has to go, or it would refuse the second contract before the write and
        // afterWrite would not be reached.
        module.hooks.beforeWrite = nullptr;
        // Fails on purpose once the row has been written. The DbError must reach the caller and
        // the insert be rolled back: the count stays at the 1 contract saved earlier, and no
        // transaction is left open to catch later statements.
        module.hooks.afterWrite
            = [](Database& db, const SubrecordEntry&) { db.execute("update no_such_table set x=1"); };
        QVERIFY_THROWS_EXCEPTION(DbError, SubrecordStore(db, module).save(second));
        QCOMPARE(db.scalar("select count(*) from ldht").toInt(), 1);
        QVERIFY(!db.inTransaction());
    }
};

QTEST_MAIN(SubrecordRulesTest)
#include "tst_subrecordrules.moc"
