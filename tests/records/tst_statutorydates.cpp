/*
 * Tests the date rules of retirement, probation and ID numbers, first as pure calculations and
 * then through the parts that use them. Tables of edge cases drive StatutoryRetirement,
 * ProbationLimit and IdNumberCheck directly; later tests go through the contract's save hook, the
 * staff import, the schema upgrade, the reminder parameters and the retirement list, each on a
 * database of its own. Whatever depends on the current day is given kToday, so the expected
 * results do not move with the clock. The helpers sheet and addStaff build the input for the
 * import and for the reminder list.
 */
#include "db/Database.h"
#include "db/SchemaUpgrade.h"
#include "main/RetirementReminder.h"
#include "maintenance/OtherParameters.h"
#include "records/IdNumber.h"
#include "records/IdNumberCheck.h"
#include "records/StaffImport.h"
#include "records/StatutoryRetirement.h"
#include "subrecords/ContractModule.h"
#include "subrecords/ProbationLimit.h"
#include "subrecords/SubrecordModule.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

namespace {

using C = RetirementCategory;

// Expected distances and the future birth date are worked out from this day, so changing it means
// recalculating them. With 90 days' notice the reminder reaches to 14 March 2027.
const QDate kToday(2026, 12, 14);

SheetContent sheet(const QList<QStringList>& rows)
{
    SheetContent content;
    for (const QStringList& row : rows) {
        QList<QVariant> cells;
        // An empty text becomes a null variant, so the import meets it as a cell without a value
        // and not as a cell holding an empty string.
        for (const QString& text : row)
            cells << (text.isEmpty() ? QVariant() : QVariant(text));
        content.rows << cells;
    }
    return content;
}

// The number doubles as part of the name, which lets tests use descriptive numbers such as "no
// category" and recognise the person in the result. An sflz of 1 is used below for somebody who
// has resigned.
void addStaff(Database& db, const QString& bid, const QString& birthDate, const QString& category, int sflz = 0)
{
    StaffRow(bid, QStringLiteral("员工") + bid)
        .set("BirthDate", birthDate)
        .set("txlb", category)
        .set("Department", QStringLiteral("总公司"))
        .set("sflz", sflz)
        .addTo(db);
}

} // namespace

// QtTest runs every private slot as a test, except that a slot ending in _data fills the table
// which the slot of the same name then reads row by row.
class StatutoryDatesTest : public QObject {
    Q_OBJECT

private slots:
    // The edges of each category: the last birth month before the raise, the first months of
    // the raise, the last month before the cap and the first capped ones.
    void retirement_month_follows_the_2025_raise_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("years");
        QTest::addColumn<int>("months");
        // The streamed values must match the added columns in type and order. The category
        // therefore travels as an int and is cast back in the test.
        auto row = [](const char* name, C category, QDate birth, QDate month, int years, int months) {
            QTest::newRow(name) << int(category) << birth << month << years << months;
        };
        // The expected month is given as its first day whatever the day of birth, so 31 December
        // 1964 leads to 1 December 2024.
        row("men before the raise", C::Male, { 1964, 12, 31 }, { 2024, 12, 1 }, 60, 0);
        row("men first affected", C::Male, { 1965, 1, 1 }, { 2025, 2, 1 }, 60, 1);
        row("men end of first step", C::Male, { 1965, 4, 30 }, { 2025, 5, 1 }, 60, 1);
        // For men each block of four birth months from January 1965 adds one month. May 1965 opens
        // the second block, hence 60 years and 2 months, which is July 2025.
        row("men second step", C::Male, { 1965, 5, 1 }, { 2025, 7, 1 }, 60, 2);
        // August 1976 is 139 months after January 1965; 139 / 4 is 34, plus one makes 35 months,
        // one short of the cap of 36. The next birth month reaches it.
        row("men last before cap", C::Male, { 1976, 8, 15 }, { 2039, 7, 1 }, 62, 11);
        row("men first capped", C::Male, { 1976, 9, 1 }, { 2039, 9, 1 }, 63, 0);
        row("men capped", C::Male, { 1976, 12, 31 }, { 2039, 12, 1 }, 63, 0);
        row("men long after", C::Male, { 1990, 6, 10 }, { 2053, 6, 1 }, 63, 0);
        row("women55 before the raise", C::Female55, { 1969, 12, 1 }, { 2024, 12, 1 }, 55, 0);
        // Same steps of four months and same cap of 36 as for men, but counted from January 1970
        // and added to 55 years.
        row("women55 first affected", C::Female55, { 1970, 1, 20 }, { 2025, 2, 1 }, 55, 1);
        row("women55 end of first step", C::Female55, { 1970, 4, 1 }, { 2025, 5, 1 }, 55, 1);
        row("women55 second step", C::Female55, { 1970, 5, 1 }, { 2025, 7, 1 }, 55, 2);
        row("women55 last before cap", C::Female55, { 1981, 8, 31 }, { 2039, 7, 1 }, 57, 11);
        row("women55 first capped", C::Female55, { 1981, 9, 1 }, { 2039, 9, 1 }, 58, 0);
        row("women55 capped", C::Female55, { 1981, 12, 1 }, { 2039, 12, 1 }, 58, 0);
        row("women55 long after", C::Female55, { 1995, 3, 3 }, { 2053, 3, 1 }, 58, 0);
        row("women50 before the raise", C::Female50, { 1974, 12, 31 }, { 2024, 12, 1 }, 50, 0);
        row("women50 first affected", C::Female50, { 1975, 1, 1 }, { 2025, 2, 1 }, 50, 1);
        // Here a step lasts two birth months, not four: January and February 1975 add one month,
        // March already adds two.
        row("women50 end of first step", C::Female50, { 1975, 2, 28 }, { 2025, 3, 1 }, 50, 1);
        row("women50 second step", C::Female50, { 1975, 3, 1 }, { 2025, 5, 1 }, 50, 2);
        // October 1984 is 117 months after January 1975; 117 / 2 is 58, plus one makes 59 months,
        // so 54 years and 11 months.
        row("women50 last before cap", C::Female50, { 1984, 10, 31 }, { 2039, 9, 1 }, 54, 11);
        // Sixty months are reached by those born in November 1984, two months before the
        // first birth month the published table lists at 55.
        row("women50 first capped", C::Female50, { 1984, 11, 1 }, { 2039, 11, 1 }, 55, 0);
        row("women50 capped", C::Female50, { 1985, 1, 1 }, { 2040, 1, 1 }, 55, 0);
        row("women50 long after", C::Female50, { 2000, 7, 7 }, { 2055, 7, 1 }, 55, 0);
    }

    void retirement_month_follows_the_2025_raise()
    {
        QFETCH(int, category);
        QFETCH(QDate, birth);
        QFETCH(QDate, month);
        QFETCH(int, years);
        QFETCH(int, months);
        C kind = C(category);
        // Month and age are separate calls but have to agree: the birth month plus the age must
        // give the expected month.
        QCOMPARE(StatutoryRetirement::month(birth, kind), month);
        StatutoryRetirement::Age age = StatutoryRetirement::age(birth, kind);
        QCOMPARE(age.years, years);
        QCOMPARE(age.months, months);
    }

    void category_is_stored_as_its_text_and_never_guessed_without_one()
    {
        // Each text has to survive the way to its category and back, because the text is what the
        // database stores.
        for (const QString& text : StatutoryRetirement::categoryTexts())
            QCOMPARE(StatutoryRetirement::textOf(StatutoryRetirement::categoryOf(text)), text);
        // A sex alone is not a category, so reading it gives Unknown; only proposedFor turns it
        // into a suggestion. For women that is Female50, which must not be taken for a stored
        // choice.
        QCOMPARE(StatutoryRetirement::categoryOf(QStringLiteral("女")), C::Unknown);
        // Without a category or without a birth date the result is an invalid date, so callers
        // have to test isValid before using it.
        QVERIFY(!StatutoryRetirement::month({ 1970, 1, 1 }, C::Unknown).isValid());
        QVERIFY(!StatutoryRetirement::month({}, C::Male).isValid());
        QCOMPARE(StatutoryRetirement::proposedFor(QStringLiteral("男")), C::Male);
        QCOMPARE(StatutoryRetirement::proposedFor(QStringLiteral("女")), C::Female50);
        QCOMPARE(StatutoryRetirement::monthText({ 2039, 9, 1 }), QStringLiteral("2039年9月"));
    }

    void probation_limit_follows_the_contract_term_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QDate>("probationEnd");
        QTest::addColumn<QString>("refusal"); // a part of the message; empty: accepted
        const QDate start(2026, 1, 1);
        // Terms include their last day. From 1 January, 31 March completes three months and 30
        // March is one day short, which rules out any probation at all.
        QTest::newRow("under three months: none")
            << start << QDate(2026, 3, 30) << QDate(2026, 1, 10) << "不满三个月的，不得约定试用期";
        QTest::newRow("three months: one") << start << QDate(2026, 3, 31) << QDate(2026, 1, 31) << "";
        // One month from 1 January ends on 31 January, so 1 February is a day too long. The
        // message must also name the last permitted day.
        QTest::newRow("three months: one and a day")
            << start << QDate(2026, 3, 31) << QDate(2026, 2, 1) << "不得超过一个月（本合同的试用期最迟至2026-01-31）";
        QTest::newRow("under a year: one") << start << QDate(2026, 12, 30) << QDate(2026, 2, 1) << "不得超过一个月";
        // 31 December completes the year and raises the limit to two months, which end on 28
        // February; the next row goes one day further.
        QTest::newRow("a year: two") << start << QDate(2026, 12, 31) << QDate(2026, 2, 28) << "";
        QTest::newRow("a year: beyond two") << start << QDate(2026, 12, 31) << QDate(2026, 3, 1) << "不得超过二个月";
        QTest::newRow("under three years: two")
            << start << QDate(2028, 12, 30) << QDate(2026, 3, 1) << "一年以上不满三年的，试用期不得超过二个月";
        QTest::newRow("three years: six") << start << QDate(2028, 12, 31) << QDate(2026, 6, 30) << "";
        QTest::newRow("three years: beyond six") << start << QDate(2028, 12, 31) << QDate(2026, 7, 1)
                                                 << "三年以上固定期限和无固定期限的劳动合同，试用期不得超过六个月";
        // A null end date stands for an open-ended contract and gets the six months of the longest
        // terms.
        QTest::newRow("open-ended: six") << start << QDate() << QDate(2026, 6, 30) << "";
        QTest::newRow("open-ended: beyond six") << start << QDate() << QDate(2026, 7, 1) << "不得超过六个月";
        QTest::newRow("before the start") << start << QDate(2028, 12, 31) << QDate(2025, 12, 31) << "不能早于签订";
        // Starting on the 31st, a year ends on 30 January and two months end on 30 March, the day
        // before the 31st comes round again.
        QTest::newRow("month end start") << QDate(2026, 1, 31) << QDate(2027, 1, 30) << QDate(2026, 3, 30) << "";
    }

    void probation_limit_follows_the_contract_term()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QDate, probationEnd);
        QFETCH(QString, refusal);
        std::optional<QString> problem = ProbationLimit::refusal(start, end, probationEnd);
        // An empty expectation means that no refusal may come back; otherwise one must come and
        // contain the given part. The failure text shows the actual message or says that the date
        // was accepted.
        if (refusal.isEmpty())
            QVERIFY2(!problem, qPrintable(problem.value_or(QString())));
        else
            QVERIFY2(problem && problem->contains(refusal), qPrintable(problem.value_or(QStringLiteral("(accepted)"))));
    }

    void contract_save_refuses_a_probation_beyond_the_limit()
    {
        TestProgramFolder folder;
        // The hook is taken from the module's descriptor, so the test also fails if the limit
        // exists but is not wired into saving.
        const auto& check = ContractModule::descriptor().hooks.beforeWrite;
        QVERIFY(check);
        SubrecordEntry entry;
        // The contract runs exactly one year, so probation may last until 28 February; 1 April is
        // beyond that.
        entry.values = { { QStringLiteral("StartDate"), QStringLiteral("2026-01-01") },
            { QStringLiteral("EndDate"), QStringLiteral("2026-12-31") },
            { QStringLiteral("Syqz"), QStringLiteral("2026-04-01") } };
        std::optional<Refusal> refusal = check(folder.db(), entry);
        QVERIFY(refusal);
        QCOMPARE(refusal->focus, QStringLiteral("SyqzEdt"));
        QVERIFY(refusal->text.contains(QStringLiteral("二个月")));
        // Index 2 is the Syqz pair of the list above. A contract without a probation date has
        // nothing to limit and must pass.
        entry.values[2].second = QString();
        QVERIFY(!check(folder.db(), entry));
    }

    void id_number_check_says_what_is_wrong_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("normalised");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("message"); // a part of it
        using P = IdNumberProblem;
        // The sex follows from the seventeenth digit: 3 is odd and gives a man here, while the 2
        // in the numbers ending in X gives a woman.
        QTest::newRow("valid") << "440304198503071231" << int(P::None) << "440304198503071231" << QDate(1985, 3, 7)
                               << "男"
                               << "";
        QTest::newRow("valid, blanks around")
            << " 320102198503070019 " << int(P::None) << "320102198503070019" << QDate(1985, 3, 7) << "男"
            << "";
        QTest::newRow("lower-case x") << "11010519491231002x" << int(P::None) << "11010519491231002X"
                                      << QDate(1949, 12, 31) << "女"
                                      << "";
        // The century 19 goes in after the first six digits and the check character is appended:
        // 110105 + 19 + 491231002 + X.
        QTest::newRow("15 digits converted")
            << "110105491231002" << int(P::None) << "11010519491231002X" << QDate(1949, 12, 31) << "女"
            << "";
        // The same seventeen digits as in the valid row, whose last character is 1. A number with
        // a problem yields no normalised form, birth date or sex, so callers cannot pick up half a
        // result.
        QTest::newRow("wrong check character") << "440304198503071230" << int(P::CheckDigit) << "" << QDate() << ""
                                               << "请对照身份证逐位核对号码";
        QTest::newRow("29 February of a common year")
            << "110102198102290014" << int(P::BirthDate) << "" << QDate() << ""
            << "“19810229”不是真实的日期";
        QTest::newRow("15 digits, 30 February") << "110102800230001" << int(P::BirthDate) << "" << QDate() << ""
                                                << "出生日期";
        // 1 January 2030 is a real date but lies after kToday, so the result depends on the day
        // passed in.
        QTest::newRow("born in the future") << "110101203001010014" << int(P::BirthDate) << "" << QDate() << ""
                                            << "出生日期";
        QTest::newRow("17 characters") << "44030419850307123" << int(P::Length) << "" << QDate() << ""
                                       << "应为18位（旧号码为15位），输入的是17位";
        // The length is right, but a letter O stands where a zero belongs, so the characters are
        // reported and not the length.
        QTest::newRow("letter inside") << "4403041985O3071231" << int(P::Characters) << "" << QDate() << ""
                                       << "只能是数字";
        QTest::newRow("empty is allowed") << "" << int(P::None) << "" << QDate() << ""
                                          << "";
    }

    void id_number_check_says_what_is_wrong()
    {
        QFETCH(QString, typed);
        QFETCH(int, problem);
        QFETCH(QString, normalised);
        QFETCH(QDate, birth);
        QFETCH(QString, sex);
        QFETCH(QString, message);
        IdNumberCheck check = IdNumberCheck::of(typed, kToday);
        QCOMPARE(int(check.problem), problem);
        QCOMPARE(check.normalised, normalised);
        QCOMPARE(check.birthDate, birth);
        QCOMPARE(check.sex, sex);
        QVERIFY2(check.message().contains(message), qPrintable(check.message()));
        // Every text contains the empty string, so the check above proves nothing for valid
        // numbers. This one requires their message to be empty and any other to say something.
        QCOMPARE(check.message().isEmpty(), message.isEmpty());
    }

    void unknown_region_is_a_warning_only_when_the_table_is_read()
    {
        TestProgramFolder folder;
        // Built before the region table is loaded and asked for its warning afterwards. The number
        // stays valid either way: an unknown region is only pointed out.
        IdNumberCheck unknown = IdNumberCheck::of(QStringLiteral("999999198001010011"), kToday);
        QVERIFY(unknown.isValid());
        QVERIFY(LoadRegionCodes(folder.context().folder().regionCodeFile()));
        QVERIFY(unknown.regionWarning().contains(QStringLiteral("999999")));
        QCOMPARE(IdNumberCheck::of(QStringLiteral("440304198503071231"), kToday).regionWarning(), QString());
    }

    void import_refuses_a_wrong_id_number_and_stores_an_old_one_converted()
    {
        TestProgramFolder folder;
        const QStringList header = { "编号", "姓名", "工龄", "本单位工龄", "登记日期", "身份证号码", "退休类别" };
        StaffImport wrong(sheet({ header, { "1", "甲", "1", "1", "2026-01-02", "440304198503071231", "男职工" },
            { "2", "乙", "1", "1", "2026-01-02", "440304198503071230", "" } }));
        std::optional<ImportProblem> problem = wrong.check(folder.db());
        QVERIFY(problem);
        // Rows are counted as in the sheet, heading included: the heading is row 1, the first
        // person row 2 and the faulty number row 3.
        QCOMPARE(problem->row, 3);
        QVERIFY2(
            problem->message.contains(QStringLiteral("第3行的身份证号码的校验位不对")), qPrintable(problem->message));

        // The ID number is left empty, which is allowed, so the refusal can only concern the
        // category, where a bare sex is not accepted.
        StaffImport category(sheet({ header, { "1", "甲", "1", "1", "2026-01-02", "", "女" } }));
        problem = category.check(folder.db());
        QVERIFY(problem && problem->message.contains(QStringLiteral("退休类别只能为")));

        // One person has an old number and a full category text, the other has neither; both must
        // be imported.
        StaffImport good(
            sheet({ header, { "1", "甲", "1", "1", "2026-01-02", "110105491231002", "原法定退休年龄50周岁的女职工" },
                { "2", "乙", "1", "1", "2026-01-02", "", "" } }));
        QVERIFY(!good.check(folder.db()));
        QCOMPARE(good.write(folder.db()), 2);
        QCOMPARE(folder.db().scalar(QStringLiteral("select CodeID from baseinfo where BID='1'")).toString(),
            QStringLiteral("11010519491231002X"));
        QCOMPARE(folder.db().scalar(QStringLiteral("select txlb from baseinfo where BID='1'")).toString(),
            QStringLiteral("原法定退休年龄50周岁的女职工"));
        QCOMPARE(folder.db().scalar(QStringLiteral("select txlb from baseinfo where BID='2'")).toString(), QString());
    }

    void upgrade_adds_the_columns_and_rows_once()
    {
        QTemporaryDir dir;
        auto db = Database::open(dir.filePath(QStringLiteral("old.mdb")), QStringLiteral("k"), true);
        // A cut-down older archive with just the tables and columns the upgrade needs to find. The
        // rows in baseset and fieldshow exist beforehand, so the test also shows what happens to
        // existing data.
        db->executeScript(QStringLiteral(
            "create table baseinfo (id integer primary key, BID text, Photo blob);"
            "create table basetemp (id integer primary key, BID text);"
            "create table ldht (id integer primary key, BID text, EndDate text);"
            "create table baseset (id integer primary key, Title text);"
            "insert into baseset (Title) values ('单位');"
            "create table zdsz (id integer primary key, biao text, zd text, zd_name text, old_name text, sg integer, "
            "sm text);"
            "create table fieldshow (id integer primary key, table_name text, field_name text, f_name text, "
            "f_width integer, index_id integer, is_show integer);"
            "insert into fieldshow (table_name, field_name, f_name, f_width, index_id, is_show) "
            "values ('baseinfo', 'BID', '编号', 70, 0, 1), ('baseinfo', 'Dah', '档案号', 80, 46, 1);"));
        SchemaUpgrade::apply(*db);
        // The second run must change nothing; the counts of 1 further down would become 2 if it
        // added its rows again.
        SchemaUpgrade::apply(*db);
        // The first element spells out std::pair so that the type of the whole list can be
        // deduced; the others follow it.
        for (const auto& [table, column] : { std::pair { "baseinfo", "txlb" }, { "basetemp", "txlb" },
                 { "ldht", "Syqz" }, { "baseset", "istuixiu" }, { "baseset", "alertuixiu" },
                 { "baseset", "iszhuanzheng" }, { "baseset", "alerzhuanzheng" }, { "baseset", "laststart" } })
            QVERIFY2(SchemaUpgrade::hasColumn(*db, QLatin1String(table), QLatin1String(column)), column);
        QCOMPARE(db->scalar(QStringLiteral("select alertuixiu from baseset")).toInt(), 90);
        QCOMPARE(
            db->scalar(QStringLiteral("select count(*) from zdsz where zd='txlb' and zd_name='退休类别'")).toInt(), 1);
        // The new field goes behind the existing ones: the highest index in the script is 46, so
        // it gets 47.
        QCOMPARE(db->scalar(QStringLiteral("select index_id from fieldshow where field_name='txlb'")).toInt(), 47);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from fieldshow where field_name='txlb'")).toInt(), 1);
    }

    void reminder_parameters_refuse_zero_days_and_are_kept()
    {
        TestProgramFolder folder;
        // As an archive of an earlier version has them: off.
        folder.db().execute(QStringLiteral("update baseset set istuixiu=0, iszhuanzheng=0"));
        OtherParameters p = OtherParameters::load(folder.db());
        QCOMPARE(p.alerTuixiu, 90);
        QCOMPARE(p.alerZhuanzheng, 15);
        // The reminder itself is still off here, and zero days are refused all the same. Each
        // value is set to zero with the other one valid, so each message is seen alone.
        p.alerTuixiu = 0;
        QCOMPARE(p.check()->message, QStringLiteral("退休提醒天数不能为零！"));
        p.alerTuixiu = 60;
        p.alerZhuanzheng = 0;
        QCOMPARE(p.check()->message, QStringLiteral("转正提醒天数不能为零！"));
        p.alerZhuanzheng = 7;
        p.isTuixiu = true;
        QVERIFY(!p.check());
        p.saveSettings(folder.db());
        // Loaded afresh, so the values come from the database and not from p. The probation
        // reminder must stay off although its days were changed.
        OtherParameters saved = OtherParameters::load(folder.db());
        QVERIFY(saved.isTuixiu);
        QVERIFY(!saved.isZhuanzheng);
        QCOMPARE(saved.alerTuixiu, 60);
        QCOMPARE(saved.alerZhuanzheng, 7);
    }

    void retirement_list_holds_the_due_the_overdue_and_the_unplaced()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        const QString male = StatutoryRetirement::textOf(C::Male);
        const QString female50 = StatutoryRetirement::textOf(C::Female50);
        addStaff(db, QStringLiteral("passed"), QStringLiteral("1965-06-15"), male); // 2025-08
        addStaff(db, QStringLiteral("this month"), QStringLiteral("1966-07-01"), male); // 2026-12
        addStaff(db, QStringLiteral("within"), QStringLiteral("1976-05-10"), female50); // 2027-02
        addStaff(db, QStringLiteral("later"), QStringLiteral("1966-10-01"), male); // 2027-04
        // Long past retirement age, but sflz is 1, so this person must not appear.
        addStaff(db, QStringLiteral("resigned"), QStringLiteral("1960-01-01"), male, 1);
        // Without a category no month can be calculated. The person born in 1970 is listed so that
        // the gap gets noticed, the one born in 1990 is too young to matter yet.
        addStaff(db, QStringLiteral("no category"), QStringLiteral("1970-01-01"), QString());
        addStaff(db, QStringLiteral("young, no category"), QStringLiteral("1990-01-01"), QString());
        addStaff(db, QStringLiteral("no birth date"), QString(), male);
        std::vector<RetirementDue> due = RetirementReminder::list(db, kToday, 90);
        QStringList numbers;
        for (const RetirementDue& row : due)
            numbers << row.bid;
        // People without a category come first, then the others by month, the longest overdue
        // leading. "later" falls in April 2027, after the 90 days end on 14 March.
        QCOMPARE(numbers, (QStringList { "no category", "passed", "this month", "within" }));
        QCOMPARE(RetirementReminder::monthText(due[0]), QStringLiteral("退休类别未填写"));
        QCOMPARE(RetirementReminder::monthText(due[1]), QStringLiteral("2025年8月"));
        // Overdue time is counted in months, August 2025 to December 2026 being 16; time ahead is
        // counted in days to the first of the month, 14 December to 1 February being 49.
        QCOMPARE(RetirementReminder::distanceText(due[1], kToday), QStringLiteral("已超过16个月"));
        QCOMPARE(RetirementReminder::distanceText(due[2], kToday), QStringLiteral("本月"));
        QCOMPARE(RetirementReminder::distanceText(due[3], kToday), QStringLiteral("还有49天"));
        RetirementReminder::Counts counts = RetirementReminder::count(db, kToday, 90);
        // The two counts do not overlap: three people with a month and one without a category make
        // up the four rows of the list.
        QCOMPARE(counts.due, 3);
        QCOMPARE(counts.categoryMissing, 1);
    }
};

QTEST_GUILESS_MAIN(StatutoryDatesTest)
#include "tst_statutorydates.moc"
