/*
 * Checks the date rules behind the birthday list and the start-up reminder counts without opening
 * a window. The database tests each build their own TestProgramFolder, write rows through the
 * helpers below, and compare lists or counts for fixed dates passed in, so the machine's clock
 * plays no part. Periods include both end days. Birthdays leave out resigned staff, while the
 * contract, certificate and leave counts keep them but skip numbers that have no staff row.
 */
#include "db/Database.h"
#include "grid/GridModel.h"
#include "main/BirthdayReminder.h"
#include "main/BirthdaySettings.h"
#include "main/StartupReminderCounts.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

namespace {

// The name is made from the number, so rows stay distinguishable. sflz 0 is current staff and 1 is
// resigned.
void addStaff(Database& db, const QString& bid, const QString& birthDate, int sflz = 0)
{
    StaffRow(bid, QStringLiteral("员工") + bid)
        .set("Sex", QStringLiteral("男"))
        .set("BirthDate", birthDate)
        .set("Department", QStringLiteral("销售部"))
        .set("sflz", sflz)
        .addTo(db);
}

// Everyone the birthday list shows for the period, in list order.
QStringList found(Database& db, const QDate& from, const QDate& to)
{
    GridModel model(db);
    model.setColumns({ { QStringLiteral("BID"), QStringLiteral("编号") } });
    // The filter alone decides who matches, and currentStaff() keeps resigned people out. The
    // expected lists also depend on the order in which the model returns the rows.
    model.setSource(BirthdayReminder::filter(from, to).currentStaff());
    // Load everything before counting, so that rowCount() covers the whole result.
    model.fetchAll();
    QStringList numbers;
    for (int row = 0; row < model.rowCount(); ++row)
        numbers << model.value(row, QStringLiteral("BID")).toString();
    return numbers;
}

// The list holds EndDate first and then the renewals End1 to End5. value() yields an empty string
// past the end of the list, so a test gives dates only up to the last one it needs.
void addContract(Database& db, const QString& bid, const QStringList& ends)
{
    QStringList columns { "EndDate", "End1", "End2", "End3", "End4", "End5" };
    db.execute(
        QStringLiteral("insert into ldht (BID, EndDate, End1, End2, End3, End4, End5) values (?, ?, ?, ?, ?, ?, ?)"),
        { bid, ends.value(0), ends.value(1), ends.value(2), ends.value(3), ends.value(4), ends.value(5) });
}

// A list shorter than four leaves the remaining review dates empty, which is how a certificate
// without reviews is made.
void addCertificate(Database& db, const QString& bid, const QStringList& reviews)
{
    db.execute(QStringLiteral(
                   "insert into zhengjian (BID, Z_Name, Z_Fu1, Z_Fu2, Z_Fu3, Z_Fu4) values (?, '电工证', ?, ?, ?, ?)"),
        { bid, reviews.value(0), reviews.value(1), reviews.value(2), reviews.value(3) });
}

// The other values are the same in each row, so differences in the count come from the number, the
// return date and the state.
void addLeave(Database& db, const QString& bid, const QString& returnDate, const QString& state)
{
    db.execute(QStringLiteral("insert into qingjia (BID, Qjrq, Qjts, Xjrq, Zt) values (?, '2026-01-01', 3, ?, ?)"),
        { bid, returnDate, state });
}

} // namespace

class BirthdayReminderTest : public QObject {
    Q_OBJECT

private slots:
    void birthdays_in_a_period_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected");
        // Staff: current 01 … 09, resigned R1; see the fixture below.
        QTest::newRow("over the year's end")
            << QDate(2026, 12, 20) << QDate(2027, 1, 19) << QStringList { "01", "02", "03", "04" };
        QTest::newRow("end day included, next day not")
            << QDate(2026, 5, 1) << QDate(2026, 5, 31) << QStringList { "05", "06" };
        QTest::newRow("same date at both ends") << QDate(2026, 5, 31) << QDate(2026, 5, 31) << QStringList { "05" };
        // Both ends fall on 31 May as in the row above, yet the period spans a full year, so
        // comparing month and day alone would not tell the two apart.
        QTest::newRow("a whole year") << QDate(2026, 5, 31) << QDate(2027, 5, 31)
                                      << QStringList { "01", "02", "03", "04", "05", "06", "07", "08", "09" };
        QTest::newRow("more than a year") << QDate(2026, 3, 1) << QDate(2027, 4, 15)
                                          << QStringList { "01", "02", "03", "04", "05", "06", "07", "08", "09" };
        // Of the birthdays in the fixture, only 1 June lies outside 2 June to 31 May, so 07 is
        // missing.
        QTest::newRow("just under a year wraps") << QDate(2026, 6, 2) << QDate(2027, 5, 31)
                                                 << QStringList { "01", "02", "03", "04", "05", "06", "08", "09" };
        // 2027 has no 29 February, but a birthday on that day still falls between the two ends.
        QTest::newRow("leap day within 28 February to 1 March")
            << QDate(2027, 2, 28) << QDate(2027, 3, 1) << QStringList { "08" };
        QTest::newRow("end before start") << QDate(2026, 5, 31) << QDate(2026, 5, 1) << QStringList {};
    }

    void birthdays_in_a_period()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "01", "1980-12-25");
        addStaff(db, "02", "1990-01-01");
        addStaff(db, "03", "1970-12-20");
        addStaff(db, "04", "1975-01-19");
        addStaff(db, "05", "1988-05-31");
        addStaff(db, "06", "1985-05-01");
        addStaff(db, "07", "1985-06-01");
        addStaff(db, "08", "1996-02-29");
        addStaff(db, "09", "1979-12-19");
        addStaff(db, "10", ""); // no birth date: never found
        addStaff(db, "R1", "1980-12-25", 1);
        addStaff(db, "R2", "1988-05-31", 1);
        QCOMPARE(found(db, from, to), expected);
        // The count must agree with the list for the same period, including 0 when the end comes
        // before the start.
        QCOMPARE(BirthdayReminder::count(db, from, to), expected.size());
    }

    void startup_birthday_count_looks_ahead_from_today()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "01", "1980-12-25");
        addStaff(db, "02", "1990-01-01");
        addStaff(db, "R1", "1980-12-25", 1);
        QCOMPARE(StartupReminderCounts::birthdays(db, QDate(2026, 12, 20), 30), 2);
        // 20 December plus 5 days ends on the 25th, which is included. With 0 days the period is
        // today alone.
        QCOMPARE(StartupReminderCounts::birthdays(db, QDate(2026, 12, 20), 5), 1);
        QCOMPARE(StartupReminderCounts::birthdays(db, QDate(2026, 12, 25), 0), 1);
        QCOMPARE(StartupReminderCounts::birthdays(db, QDate(2026, 12, 26), 0), 0);
    }

    void contract_ends_count_in_their_own_line()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "1980-01-01");
        addStaff(db, "002", "1980-01-01");
        addStaff(db, "003", "1980-01-01", 1); // resigned: still counted
        addStaff(db, "004", "1980-01-01", 1); // resigned and current under one number
        addStaff(db, "004", "1981-01-01");
        QDate today(2026, 3, 1);
        addContract(db, "001", { "2026-03-01" }); // first day
        addContract(db, "002", { "2025-01-01", "2026-01-01", "2026-03-31" }); // second renewal only
        addContract(db, "003", { "2026-03-31", "2026-03-15" }); // last day, and first renewal
        addContract(db, "004", { "2026-04-01", "", "", "2026-03-10" }); // one day late; third renewal
        addContract(db, "999", { "2026-03-10", "2026-03-10" }); // nobody of that number
        addContract(db, "001", { "2026-02-28", "", "", "", "", "2026-03-02" }); // a day early; fifth renewal
        // Index 0 is EndDate and 1 to 5 are the renewals, for 1 to 31 March. EndDate gets 2, from
        // 001 on the first day and 003 on the last. The third renewal of 004 counts once although
        // two staff rows share that number.
        std::array<int, 6> expected { 2, 1, 1, 1, 0, 1 };
        QCOMPARE(StartupReminderCounts::contracts(db, today, 30), expected);
        std::array<int, 6> none {};
        QCOMPARE(StartupReminderCounts::contracts(db, QDate(2026, 6, 1), 30), none);
        // With 0 days just the EndDate of 001, on 1 March itself, remains.
        std::array<int, 6> sameDay { 1, 0, 0, 0, 0, 0 };
        QCOMPARE(StartupReminderCounts::contracts(db, today, 0), sameDay);
    }

    void certificate_reviews_and_leave_returns_count_what_falls_due()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, "001", "1980-01-01");
        addStaff(db, "002", "1980-01-01", 1);
        QDate today(2026, 3, 1);
        addCertificate(db, "001", { "2026-03-05", "2026-03-31", "2026-04-01", "" });
        addCertificate(db, "002", { "", "2026-03-01", "", "2026-03-20" });
        addCertificate(db, "999", { "2026-03-05", "2026-03-05", "2026-03-05", "2026-03-05" });
        addCertificate(db, "001", {}); // no review dates: never due
        // For 1 to 31 March the first review has 001 on the 5th, the second has 001 on the 31st
        // and 002 on the 1st, the third misses by one day, and the fourth has 002 on the 20th.
        std::array<int, 4> reviews { 1, 2, 0, 1 };
        QCOMPARE(StartupReminderCounts::certificateReviews(db, today, 30), reviews);

        addLeave(db, "001", "2026-03-03", QStringLiteral("未销假"));
        addLeave(db, "002", "2026-03-01", QStringLiteral("未销假"));
        addLeave(db, "001", "2026-03-02", QStringLiteral("已销假"));
        addLeave(db, "001", "2026-03-05", QStringLiteral("未销假")); // after the period
        addLeave(db, "999", "2026-03-02", QStringLiteral("未销假"));
        QCOMPARE(StartupReminderCounts::leaveReturns(db, today, 3), 2);
        // Three days reach 4 March; the fourth takes in the return on the 5th. The row in state
        // 已销假 stays out of both counts.
        QCOMPARE(StartupReminderCounts::leaveReturns(db, today, 4), 3);
    }

    void birthday_settings_need_a_day_only_when_switched_on_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("off with 0 days") << false << 0 << true;
        QTest::newRow("on with 0 days") << true << 0 << false;
        QTest::newRow("on with 1 day") << true << 1 << true;
        QTest::newRow("on with 100 days") << true << 100 << true;
    }

    void birthday_settings_need_a_day_only_when_switched_on()
    {
        QFETCH(bool, enabled);
        QFETCH(int, days);
        QFETCH(bool, accepted);
        BirthdaySettings settings { enabled, days };
        // check() gives an error text, or nothing when the settings are acceptable. QCOMPARE
        // leaves the test on a mismatch, so the dereference below is reached only when there is a
        // text.
        QCOMPARE(!settings.check().has_value(), accepted);
        if (!accepted)
            QCOMPARE(*settings.check(), QStringLiteral("设置的提前提醒天数至少为1天！"));
    }
};

// No widget is used here, so a QCoreApplication without a display is enough.
QTEST_GUILESS_MAIN(BirthdayReminderTest)
#include "tst_birthdayreminder.moc"
