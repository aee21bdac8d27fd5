/*
 * Checks the rules for staff numbers, the saving of records and the yearly recount of seniority
 * against a real database in a TestProgramFolder. Small helpers insert rows in baseinfo and the
 * linked tables, then NumberProposal, RecordStore or Seniority is called and the result is mostly
 * read back with plain SQL. In baseinfo, sflz 0 marks current staff and 1 a resigned person, and
 * many expectations hang on that difference. Failures in the middle of a save are produced with
 * refuseWrites, which makes writes to a chosen table fail.
 */
#include "db/Database.h"
#include "db/DbError.h"
#include "records/NumberProposal.h"
#include "records/RecordStore.h"
#include "records/Seniority.h"
#include "support/RefusedWrites.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

namespace {

// Returns the id of the new row. The order of calls matters to the proposal test, where the person
// added last counts as the newest.
qint64 addPerson(Database& db, const QString& number, int resigned = 0)
{
    return StaffRow(number, QStringLiteral("人员") + number).set("sflz", resigned).addTo(db);
}

// Builds a record in memory only, with nothing but number and name set, and does not touch the
// database.
PersonnelRecord record(const QString& number, const QString& name)
{
    PersonnelRecord result;
    result.setValue(QStringLiteral("BID"), number);
    result.setValue(QStringLiteral("Name"), name);
    return result;
}

int rowsWithNumber(Database& db, const QString& table, const QString& number)
{
    // A table name cannot be bound as a parameter, so it is put into the text, while the number is
    // bound.
    return db.scalar(QStringLiteral("select count(*) from %1 where BID=?").arg(table), { number }).toInt();
}

// Every linked table and lzda get one row for `number` and one for someone else.
void addLinkedRows(Database& db, const QString& number)
{
    // The list comes from RecordStore itself, so a newly linked table is covered without a change
    // here. The table lzda is added by hand because renumbering must leave it alone.
    QStringList tables = RecordStore::linkedTables();
    tables << QStringLiteral("lzda");
    for (const QString& table : tables) {
        db.execute(QStringLiteral("insert into %1 (BID) values (?)").arg(table), { number });
        // The row for 9999 belongs to someone else and shows up an update that forgets to restrict
        // itself to the old number.
        db.execute(QStringLiteral("insert into %1 (BID) values ('9999')").arg(table));
    }
}

} // namespace

class RecordStoreTest : public QObject {
    Q_OBJECT

private slots:
    void proposal_after_last_number_data()
    {
        // QVariant stands in for an optional value in these columns: a null last means an empty
        // table, a null expected means no proposal.
        QTest::addColumn<QVariant>("last");
        QTest::addColumn<int>("idLength");
        QTest::addColumn<QVariant>("expected");
        QVariant none;
        QTest::newRow("empty table, length 4") << none << 4 << QVariant(QStringLiteral("0001"));
        QTest::newRow("empty table, length 8") << none << 8 << QVariant(QStringLiteral("00000001"));
        QTest::newRow("empty table, length 1") << none << 1 << QVariant(QStringLiteral("1"));
        // With no last number the length decides: 1, 4 and 8 give a padded 1, while 0 and 9 give
        // no proposal.
        QTest::newRow("empty table, length 0") << none << 0 << none;
        QTest::newRow("empty table, length 9") << none << 9 << none;
        QTest::newRow("0007") << QVariant(QStringLiteral("0007")) << 4 << QVariant(QStringLiteral("0008"));
        // The width of the last number is kept: 99 + 1 is 100, padded to four digits as 0100. When
        // the digits no longer fit, as after 9999, the number grows instead of wrapping round.
        QTest::newRow("0099 carries") << QVariant(QStringLiteral("0099")) << 4 << QVariant(QStringLiteral("0100"));
        QTest::newRow("9999 grows") << QVariant(QStringLiteral("9999")) << 4 << QVariant(QStringLiteral("10000"));
        QTest::newRow("longer than length, not cut")
            << QVariant(QStringLiteral("1234567")) << 5 << QVariant(QStringLiteral("1234568"));
        // A number with anything but digits has no successor, even when it ends in digits.
        QTest::newRow("A12") << QVariant(QStringLiteral("A12")) << 4 << none;
        QTest::newRow("A-17") << QVariant(QStringLiteral("A-17")) << 5 << none;
        QTest::newRow("empty number") << QVariant(QString()) << 5 << none;
    }

    void proposal_after_last_number()
    {
        QFETCH(QVariant, last);
        QFETCH(int, idLength);
        QFETCH(QVariant, expected);
        std::optional<QString> lastNumber;
        if (!last.isNull())
            lastNumber = last.toString();
        std::optional<QString> proposal = NumberProposal::after(lastNumber, idLength);
        // Presence is compared first, so the proposal is only dereferenced when there is one.
        QCOMPARE(proposal.has_value(), !expected.isNull());
        if (proposal)
            QCOMPARE(*proposal, expected.toString());
    }

    void proposal_follows_the_newest_current_employee_only_when_numbering_is_on()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        db.execute(QStringLiteral("update baseset set isadd=1, id_length=4"));
        // value_or turns a missing proposal into an empty string, so the comparison fails with a
        // readable message instead of reading an empty optional.
        QCOMPARE(NumberProposal::propose(db).value_or(QString()), QStringLiteral("0001"));
        addPerson(db, QStringLiteral("0041"));
        addPerson(db, QStringLiteral("0007"));
        addPerson(db, QStringLiteral("0500"), 1); // resigned: not the last current row
        // The newest row counts, not the highest number: 0007 was added after 0041, and 0500 is
        // skipped as resigned, so the proposal is 0008.
        QCOMPARE(NumberProposal::propose(db).value_or(QString()), QStringLiteral("0008"));
        // Numbers that somebody holds, resigned or not, are passed over.
        addPerson(db, QStringLiteral("0008"), 1);
        addPerson(db, QStringLiteral("0009"));
        addPerson(db, QStringLiteral("0006"));
        // The newest current person is now 0006. 0007 and 0009 are held by current staff and 0008
        // by a resigned person, so the search runs on to 0010.
        QCOMPARE(NumberProposal::propose(db).value_or(QString()), QStringLiteral("0010"));
        db.execute(QStringLiteral("update baseset set isadd=0"));
        QVERIFY(!NumberProposal::propose(db));
    }

    void check_refuses_bad_records_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("previous");
        QTest::addColumn<int>("expected");
        // A null previous number means a new person is being registered; a set one means an
        // existing record is being edited.
        QVariant registering;
        // The expected column holds int, so the enum is converted here and the result of check is
        // converted in the same way.
        auto p = [](RecordProblem problem) { return int(problem); };
        // A number of blanks only counts as empty, and the same goes for the name further down.
        QTest::newRow("empty number") << QStringLiteral("  ") << QStringLiteral("张三") << registering
                                      << p(RecordProblem::EmptyNumber);
        QTest::newRow("quote") << QStringLiteral("00'1") << QStringLiteral("张三") << registering
                               << p(RecordProblem::QuoteInNumber);
        QTest::newRow("empty name") << QStringLiteral("0100") << QStringLiteral(" ") << registering
                                    << p(RecordProblem::EmptyName);
        QTest::newRow("number of current staff")
            << QStringLiteral("0002") << QStringLiteral("张三") << registering << p(RecordProblem::DuplicateNumber);
        // Surrounding blanks must be removed before the lookup, otherwise this number would pass
        // as a new one.
        QTest::newRow("number of current staff, padded")
            << QStringLiteral(" 0002 ") << QStringLiteral("张三") << registering << p(RecordProblem::DuplicateNumber);
        QTest::newRow("number of a resigned person")
            << QStringLiteral("0009") << QStringLiteral("张三") << registering << p(RecordProblem::ResignedNumber);
        QTest::newRow("new number") << QStringLiteral("0100") << QStringLiteral("张三") << registering
                                    << p(RecordProblem::None);
        // 0001 is in the table, but it is the person's own number, so the duplicate check has to
        // leave it out.
        QTest::newRow("edit keeps own number") << QStringLiteral("0001") << QStringLiteral("张三")
                                               << QVariant(QStringLiteral("0001")) << p(RecordProblem::None);
        QTest::newRow("edit takes a current number")
            << QStringLiteral("0002") << QStringLiteral("张三") << QVariant(QStringLiteral("0001"))
            << p(RecordProblem::DuplicateNumber);
        QTest::newRow("edit takes a resigned number")
            << QStringLiteral("0009") << QStringLiteral("张三") << QVariant(QStringLiteral("0001"))
            << p(RecordProblem::ResignedNumber);
    }

    void check_refuses_bad_records()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QVariant, previous);
        QFETCH(int, expected);
        TestProgramFolder folder;
        // These three people are what the data rows refer to: 0001 and 0002 are current, 0009 has
        // resigned and 0100 is free.
        addPerson(folder.db(), QStringLiteral("0001"));
        addPerson(folder.db(), QStringLiteral("0002"));
        addPerson(folder.db(), QStringLiteral("0009"), 1);
        std::optional<QString> previousNumber;
        if (!previous.isNull())
            previousNumber = previous.toString();
        QCOMPARE(int(RecordStore::check(folder.db(), record(number, name), previousNumber)), expected);
    }

    void renumbering_moves_every_linked_row_but_the_resigned_archive()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        qint64 id = addPerson(db, QStringLiteral("0001"));
        addLinkedRows(db, QStringLiteral("0001"));
        PersonnelRecord changed = RecordStore::load(db, id);
        changed.setValue(QStringLiteral("BID"), QStringLiteral("0005"));
        changed.setValue(QStringLiteral("Name"), QStringLiteral("李四"));
        // The record already carries the new number, so the old one has to be passed separately
        // for the linked rows to be found.
        RecordStore::update(db, changed, QStringLiteral("0001"));

        for (const QString& table : RecordStore::linkedTables()) {
            // The three counts belong together: the row has moved, none was left behind, and the
            // other person's row is untouched.
            QCOMPARE(rowsWithNumber(db, table, QStringLiteral("0005")), 1);
            QCOMPARE(rowsWithNumber(db, table, QStringLiteral("0001")), 0);
            QCOMPARE(rowsWithNumber(db, table, QStringLiteral("9999")), 1);
        }
        // The archive row keeps the old number, so it no longer matches the person's number in
        // baseinfo after the change.
        QCOMPARE(rowsWithNumber(db, QStringLiteral("lzda"), QStringLiteral("0001")), 1);
        // Joining both columns checks number and name with one query.
        QCOMPARE(db.scalar(QStringLiteral("select BID || Name from baseinfo where id=?"), { id }).toString(),
            QStringLiteral("0005李四"));
    }

    void renumbering_failure_rolls_back_everything_data()
    {
        // The save is interrupted at two different places, once while linked rows are being moved
        // and once at the person's own row. Neither may leave a partial change.
        QTest::addColumn<QString>("failingTable");
        QTest::newRow("last linked table") << QStringLiteral("zhengjian");
        QTest::newRow("the record itself") << QStringLiteral("baseinfo");
    }

    void renumbering_failure_rolls_back_everything()
    {
        QFETCH(QString, failingTable);
        TestProgramFolder folder;
        Database& db = folder.db();
        qint64 id = addPerson(db, QStringLiteral("0001"));
        addLinkedRows(db, QStringLiteral("0001"));
        // The refusal covers updates only and is set up once the rows are in place.
        refuseWrites(
            db, QStringLiteral("refuse"), failingTable, QStringLiteral("update"), QStringLiteral("disk says no"));
        PersonnelRecord changed = RecordStore::load(db, id);
        changed.setValue(QStringLiteral("BID"), QStringLiteral("0005"));
        QVERIFY_THROWS_EXCEPTION(DbError, RecordStore::update(db, changed, QStringLiteral("0001")));

        // A transaction left open would swallow later writes on this connection, and the queries
        // below would then see uncommitted state.
        QVERIFY(!db.inTransaction());
        // Tables changed before the failure must be back at the old number too, not just the one
        // that refused.
        for (const QString& table : RecordStore::linkedTables())
            QCOMPARE(rowsWithNumber(db, table, QStringLiteral("0001")), 1);
        QCOMPARE(db.scalar(QStringLiteral("select BID from baseinfo where id=?"), { id }).toString(),
            QStringLiteral("0001"));
    }

    void saving_without_a_new_number_leaves_linked_rows_alone()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        qint64 id = addPerson(db, QStringLiteral("0001"));
        addLinkedRows(db, QStringLiteral("0001"));
        // Any write to a linked table would fail.
        for (const QString& table : RecordStore::linkedTables())
            refuseWrites(
                db, QStringLiteral("refuse_") + table, table, QStringLiteral("update"), QStringLiteral("touched"));
        PersonnelRecord same = RecordStore::load(db, id);
        same.setValue(QStringLiteral("Phone1"), QStringLiteral("12345"));
        // Old and new number are the same, so the linked tables must be skipped altogether.
        // Touching one would throw here and fail the test before the phone number is compared.
        RecordStore::update(db, same, QStringLiteral("0001"));
        QCOMPARE(db.scalar(QStringLiteral("select Phone1 from baseinfo where id=?"), { id }).toString(),
            QStringLiteral("12345"));
    }

    void years_count_calendar_years_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("years");
        // Only the year numbers are subtracted, month and day do not matter: one day across New
        // Year gives 2020 - 2019 = 1, while nearly the whole of 2024 gives 0.
        QTest::newRow("31 Dec to 1 Jan") << QDate(2019, 12, 31) << QDate(2020, 1, 1) << 1;
        QTest::newRow("any day of 2019") << QDate(2000, 12, 31) << QDate(2019, 6, 15) << 19;
        QTest::newRow("same year") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << 0;
    }

    void years_count_calendar_years()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, today);
        QFETCH(int, years);
        QCOMPARE(Seniority::years(start, today), years);
    }

    void recalculation_updates_current_staff_and_keeps_what_it_cannot_count()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // Rows start with gl 7 and bdwgl 3, values that none of the dates used here would give, so
        // an untouched field can be told from a recounted one. The number x is shared by the rows,
        // so they are told apart by id, which has to be read right after the insert.
        auto add = [&db](const QVariant& job, const QVariant& employ, int resigned) {
            db.execute(QStringLiteral("insert into baseinfo (BID, Name, JobDate, EmployDate, gl, bdwgl, sflz) "
                                      "values ('x', 'x', ?, ?, 7, 3, ?)"),
                { job, employ, resigned });
            return db.lastInsertId();
        };
        qint64 current = add(QStringLiteral("2000-12-31"), QStringLiteral("2010-01-01"), 0);
        qint64 resigned = add(QStringLiteral("2000-12-31"), QStringLiteral("2010-01-01"), 1);
        // One date is null and the other an empty string; both must be treated as having no date.
        qint64 noDates = add(QVariant(), QStringLiteral(""), 0);
        qint64 oneDate = add(QStringLiteral("1990-05-05"), QVariant(), 0);
        int progressCalls = 0;
        // The day is passed in, so the expected years do not change with the date on which the
        // test runs.
        Seniority::recalculateAll(db, QDate(2026, 1, 1), [&progressCalls](int, int) { ++progressCalls; });

        // Returns both fields as one text, gl first and bdwgl second.
        auto years = [&db](qint64 id) {
            return db.scalar(QStringLiteral("select gl || '/' || bdwgl from baseinfo where id=?"), { id }).toString();
        };
        // 2026 - 2000 = 26 from JobDate and 2026 - 2010 = 16 from EmployDate.
        QCOMPARE(years(current), QStringLiteral("26/16"));
        // The same dates as the current person, so only the resigned flag can explain the
        // unchanged values.
        QCOMPARE(years(resigned), QStringLiteral("7/3"));
        QCOMPARE(years(noDates), QStringLiteral("7/3"));
        // The two fields are handled separately: JobDate gives 2026 - 1990 = 36, while bdwgl keeps
        // its 3 because EmployDate is missing.
        QCOMPARE(years(oneDate), QStringLiteral("36/3"));
        // Progress is reported for the three current people, including the one without dates; the
        // resigned person is not counted.
        QCOMPARE(progressCalls, 3);
    }
};

QTEST_MAIN(RecordStoreTest)
#include "tst_recordstore.moc"
