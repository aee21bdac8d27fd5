/*
 * Exercises the deletion of employees by number against a real database: what goes, what stays,
 * and what happens when something prevents it. StaffDeletion::remove either deletes the whole list
 * or changes nothing. A database error reaches the caller as DbError, whereas a number that does
 * not fit exactly one current employee comes back as the return value. Each test fills baseinfo
 * and the linked tables through addEmployee and counts rows afterwards.
 */
#include "db/Database.h"
#include "db/DbError.h"
#include "main/StaffDeletion.h"
#include "support/RefusedWrites.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

class StaffDeletionTest : public QObject {
    Q_OBJECT

private:
    // Includes lzda, whose rows survive a deletion, so tests that expect rows to vanish must treat
    // it apart.
    static const QStringList& allLinkedTables()
    {
        static const QStringList tables { "dfgl", "fzda", "gangwei", "gongshang", "gongzi", "ldht", "lzda", "peixun",
            "personchang", "qingjia", "zhengjian" };
        return tables;
    }

    // An sflz of 0 marks current staff and 1 a resigned person. Each linked table gets exactly one
    // row, which is why later checks compare with 1.
    static void addEmployee(Database& db, const QString& bid, int sflz = 0)
    {
        db.execute(QStringLiteral("insert into baseinfo (BID, Name, sflz) values (?, ?, ?)"),
            { bid, QStringLiteral("员工") + bid, sflz });
        for (const QString& table : allLinkedTables())
            db.execute(QStringLiteral("insert into %1 (BID) values (?)").arg(table), { bid });
    }

    // The table name is put into the text because SQL cannot bind it; the number is bound. For
    // baseinfo this counts current and resigned rows alike.
    static int rows(Database& db, const QString& table, const QString& bid)
    {
        return db.scalar(QStringLiteral("select count(*) from %1 where BID=?").arg(table), { bid }).toInt();
    }

private slots:
    void delete_removes_current_staff_and_linked_rows_but_keeps_the_resignation_log()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addEmployee(db, "A1");
        addEmployee(db, "A2");
        addEmployee(db, "A3");
        // A resigned person with the same number as a current one. The deletion must tell them
        // apart by sflz, as BID alone matches both.
        db.execute(QStringLiteral("insert into baseinfo (BID, Name, sflz) values ('A1', '离职同号', 1)"));

        StaffDeletion::remove(db, { "A1", "A2" });

        for (const QString& table : allLinkedTables()) {
            int expected = table == QLatin1String("lzda") ? 1 : 0;
            QVERIFY2(rows(db, table, "A1") == expected, qPrintable(table));
            QVERIFY2(rows(db, table, "A2") == expected, qPrintable(table));
            // A3 was not in the list, so its rows show that the deletion is limited to the given
            // numbers.
            QVERIFY2(rows(db, table, "A3") == 1, qPrintable(table));
        }
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from baseinfo where BID='A1' and sflz=0")).toInt(), 0);
        // Needs no sflz condition: once the current A1 is gone, the resigned one is the only row
        // left to find.
        QCOMPARE(db.scalar(QStringLiteral("select Name from baseinfo where BID='A1'")).toString(),
            QStringLiteral("离职同号"));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from baseinfo where BID='A3'")).toInt(), 1);
    }

    // Takes both ends of allLinkedTables and baseinfo, so that the refusal strikes in different
    // tables.
    void a_failure_in_any_table_rolls_the_whole_delete_back_data()
    {
        QTest::addColumn<QString>("failingTable");
        QTest::newRow("first linked table") << "dfgl";
        QTest::newRow("last linked table") << "zhengjian";
        QTest::newRow("the record itself") << "baseinfo";
    }

    // Only B2's rows are refused. Deleting B1 is allowed, so finding B1 complete afterwards shows
    // that accepted work was undone too.
    void a_failure_in_any_table_rolls_the_whole_delete_back()
    {
        QFETCH(QString, failingTable);
        TestProgramFolder folder;
        Database& db = folder.db();
        addEmployee(db, "B1");
        addEmployee(db, "B2");
        // The second employee's rows cannot be deleted from this table.
        refuseWrites(db, QStringLiteral("refuse"), failingTable, QStringLiteral("delete"),
            QStringLiteral("refused by test"), QStringLiteral("old.BID='B2'"));

        try {
            StaffDeletion::remove(db, { "B1", "B2" });
            QFAIL("the delete should have failed");
        } catch (const DbError& error) {
            // The text ties the error to the refusal set up above, so another database error would
            // not pass for it.
            QVERIFY(error.message().contains(QStringLiteral("refused by test")));
        }
        // The transaction must already be closed when the exception arrives; the caller has
        // nothing to roll back.
        QVERIFY(!db.inTransaction());
        for (const QString& table : allLinkedTables() + QStringList { "baseinfo" }) {
            QVERIFY2(rows(db, table, "B1") == 1, qPrintable(table));
            QVERIFY2(rows(db, table, "B2") == 1, qPrintable(table));
        }
    }

    // D9 does not exist, D2 has only a resigned row, and D3 has two current rows. The valid D1
    // stands before the refused number in two cases and after it in the third, so the outcome may
    // not depend on the order.
    void a_number_not_deleting_exactly_one_current_employee_deletes_nothing_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("refused");
        QTest::newRow("deleted meanwhile") << QStringList { "D1", "D9" } << "D9";
        QTest::newRow("resigned meanwhile") << QStringList { "D1", "D2" } << "D2";
        QTest::newRow("two current rows share the number") << QStringList { "D3", "D1" } << "D3";
    }

    void a_number_not_deleting_exactly_one_current_employee_deletes_nothing()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, refused);
        TestProgramFolder folder;
        Database& db = folder.db();
        addEmployee(db, "D1");
        addEmployee(db, "D2", 1);
        addEmployee(db, "D3");
        // With this row a delete of current staff numbered D3 would hit two records instead of
        // one.
        db.execute(QStringLiteral("insert into baseinfo (BID, Name, sflz) values ('D3', '同号', 0)"));
        auto count = [&db] { return db.scalar(QStringLiteral("select count(*) from baseinfo")).toInt(); };
        int before = count();

        // A refusal is an ordinary result and not an exception: the number at fault is returned.
        QCOMPARE(StaffDeletion::remove(db, numbers), std::optional<QString>(refused));

        QVERIFY(!db.inTransaction());
        // All four baseinfo rows must remain: D1, D2 and both of D3.
        QCOMPARE(count(), before);
        for (const QString& table : allLinkedTables())
            QVERIFY2(rows(db, table, "D1") == 1, qPrintable(table));
    }

    void only_current_staff_count_as_present()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addEmployee(db, "C1");
        addEmployee(db, "C2", 1);
        QCOMPARE(StaffDeletion::firstMissing(db, { "C1" }), std::nullopt);
        // C2 and C9 both fail, one resigned and one unknown; the answer is the earlier in the
        // given list.
        QCOMPARE(StaffDeletion::firstMissing(db, { "C1", "C2", "C9" }), std::optional<QString>("C2"));
    }
};

QTEST_MAIN(StaffDeletionTest)
#include "tst_staffdeletion.moc"
