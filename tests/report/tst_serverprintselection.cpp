#include "db/Database.h"
#include "privacy/SensitiveView.h"
#include "records/StaffReport.h"
#include "subrecords/ClassifiableFields.h"
#include "support/TestServer.h"

#include <QtTest>
#include <atomic>
#include <thread>

namespace {

// An operator who may see every value: the print's masking is tested elsewhere.
SensitiveView fullView()
{
    return SensitiveView(FieldClasses::delivered(ClassifiableFields::all()), true);
}

} // namespace

// Two clerks print their selected rows at the same moment through the one scratch table of a
// server archive: each print holds its own selection and nothing of the other's. Runs on the
// test server only.
class TestServerPrintSelection : public QObject {
    Q_OBJECT

    QString m_database;
    QList<qint64> m_ids; // baseinfo ids of staff 1..10 (BID "P1".."P10")

    static QStringList numbers(const ReportData& rows)
    {
        QStringList found;
        for (int row = 0; row < rows.rowCount(); ++row)
            found << rows.value(row, QStringLiteral("BID")).toString();
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(TestServer::enabled(), "runs on the test server only (tst_serverprintselection_server)");
        m_database = TestServer::createDatabase(TestServer::deliveredTemplate());
        auto db = Database::openServer(TestServer::address(m_database));
        for (int i = 1; i <= 10; ++i) {
            db->execute(QStringLiteral("insert into baseinfo (BID, Name, sflz) values (?, ?, 0)"),
                { QStringLiteral("P%1").arg(i), QStringLiteral("员工%1").arg(i) });
            m_ids << db->lastInsertId();
        }
    }

    void cleanupTestCase()
    {
        TestServer::dropDatabase(m_database);
    }

    void each_print_reads_its_own_selection_while_another_clerk_prints()
    {
        const QList<qint64> mine = m_ids.mid(0, 3);
        const QList<qint64> theirs = m_ids.mid(3, 7);
        const QStringList myNumbers { "P1", "P2", "P3" };
        const QStringList theirNumbers { "P4", "P5", "P6", "P7", "P8", "P9", "P10" };
        std::atomic<int> wrong { 0 };
        std::atomic<int> failed { 0 };
        auto clerk = [&](const QList<qint64>& selection, const QStringList& expected) {
            try {
                auto db = Database::openServer(TestServer::address(m_database));
                for (int print = 0; print < 400; ++print)
                    if (numbers(StaffReport::printSelection(*db, selection, fullView())) != expected)
                        ++wrong;
            } catch (...) {
                ++failed;
            }
        };
        std::thread one(clerk, mine, myNumbers);
        std::thread two(clerk, theirs, theirNumbers);
        one.join();
        two.join();
        QCOMPARE(failed.load(), 0);
        QCOMPARE(wrong.load(), 0);
    }

    // The selection's order is the print's order, and a row deleted meanwhile is left out.
    void a_print_keeps_the_selection_order_and_leaves_out_a_deleted_row()
    {
        auto db = Database::openServer(TestServer::address(m_database));
        db->execute(QStringLiteral("delete from baseinfo where BID='P9'"));
        const ReportData rows = StaffReport::printSelection(*db, { m_ids[4], m_ids[8], m_ids[1] }, fullView());
        QCOMPARE(numbers(rows), QStringList({ "P5", "P2" }));
    }
};

QTEST_MAIN(TestServerPrintSelection)
#include "tst_serverprintselection.moc"
