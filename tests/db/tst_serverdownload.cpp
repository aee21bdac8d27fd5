/*
 * Runs whole copies of a server archive while four threads keep committing to it, and checks that
 * each copy shows a single moment. One test copies inside the process and compares every row with
 * the server as seen through the same snapshot. The other runs the external tool, whose snapshot
 * it cannot share, and relies on a rule the writers keep: a staff row and its training row are
 * committed together. Both tests wait for the first saves and then require the save counter to
 * rise during the copy, since a copy of a quiet archive would prove nothing.
 */
#include "access/PasswordHash.h"
#include "archivebuilder/DeliveredDatabase.h"
#include "db/ArchiveCopy.h"
#include "db/Database.h"
#include "db/Dialect.h"
#include "db/ReadSnapshot.h"
#include "db/Transaction.h"
#include "support/JoinedRows.h"
#include "support/TestServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <vector>

// A whole download of a server archive while four clerks keep saving for all of its duration:
// it succeeds, opens, and holds exactly what the archive held at the moment it was read.
// Runs on the test server only.
namespace {

constexpr int kWriters = 4;

// Four programs of their own, each saving staff with a training row and editing older staff,
// one transaction after the other, until told to stop.
class Writers {
public:
    // The threads use this object's flags and counter, so it must outlive them. The database name
    // and writer number are captured by value, because the loop variable changes and the caller's
    // string is only a reference.
    explicit Writers(const QString& database)
    {
        for (int writer = 0; writer < kWriters; ++writer) {
            m_threads.emplace_back([this, database, writer] {
                // An exception that left the thread function would end the whole program, so it is
                // caught here and turned into a flag that the test reads.
                try {
                    // Each thread opens a connection of its own, so the four transactions really
                    // overlap on the server.
                    auto db = Database::openServer(TestServer::address(database));
                    for (int n = 0; !m_stop; ++n) {
                        // Writer 2 on its eighth pass (n = 7) gives W2-00007. The writer's digit
                        // keeps the threads from using each other's numbers.
                        const QString number = QStringLiteral("W%1-%2").arg(writer).arg(n, 5, 10, QLatin1Char('0'));
                        // One transaction covers all three statements. The download test counts on
                        // this when it compares the number of staff rows with the number of
                        // training rows.
                        Transaction transaction(*db);
                        db->execute(QStringLiteral("insert into baseinfo (BID, Name, Department) values (?, ?, ?)"),
                            { number, QStringLiteral("写入者%1").arg(writer), QStringLiteral("办公室") });
                        db->execute(QStringLiteral("insert into peixun (BID, Px_Name) values (?, ?)"),
                            { number, QStringLiteral("培训%1").arg(n) });
                        // Touches this writer's rows alone, the new one included; a null gl counts
                        // as 0. Because older rows keep changing, a copy mixed from two moments
                        // can differ in rows it has already read, not just in missing new ones.
                        db->execute(QStringLiteral("update baseinfo set gl=coalesce(gl, 0)+1 where BID like ?"),
                            { QStringLiteral("W%1-%%").arg(writer) });
                        transaction.commit();
                        // Counted after the commit, so the counter never includes a save that is
                        // still open.
                        ++m_saves;
                    }
                } catch (const std::exception& error) {
                    // A failed writer leaves its loop for good while the others go on, so the
                    // tests must ask failed() at the end.
                    m_failure = true;
                    qWarning("writer failed: %s", error.what());
                }
            });
        }
    }
    ~Writers()
    {
        // A failed QVERIFY returns from the test early, and destroying a thread that was not
        // joined would end the program.
        stop();
    }
    void stop()
    {
        // The flag must be set before joining, or the loops would never end. Each thread finishes
        // its current pass first. A second call finds nothing joinable and does nothing, so the
        // destructor may follow an explicit stop.
        m_stop = true;
        for (std::thread& thread : m_threads)
            if (thread.joinable())
                thread.join();
    }
    int saves() const
    {
        return m_saves;
    }
    bool failed() const
    {
        return m_failure;
    }
    // Until every writer has saved a few times.
    bool waitForSaves(int count)
    {
        // The count is the sum over all writers. A failure ends the wait at once instead of using
        // up the 30 seconds, and the result is then false.
        return QTest::qWaitFor([&] { return m_saves >= count || m_failure; }, 30000) && !m_failure;
    }

private:
    // Filled in the constructor's body, when the atomics declared below already have their values,
    // so a new thread never reads an unset flag.
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_failure { false };
    std::atomic<int> m_saves { 0 };
};

// Reads through the connection it is given and no other, so server rows come from whatever
// snapshot that connection holds.
QList<QVariantList> rows(Database& db, const QString& table)
{
    QStringList columns = db.dialect().columns(db, table);
    for (QString& column : columns)
        column = column.toLower();
    return tableRows(db, table, columns);
}

} // namespace

class TestServerDownload : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // One database serves both tests, and rows saved during one are still there for the next.
    QString m_database;

private slots:
    void initTestCase()
    {
        QVERIFY2(TestServer::enabled(), "runs on the test server only (tst_serverdownload_server)");
        PasswordHash::setStrength(PasswordHash::Strength::Minimum);
        m_database = TestServer::createDatabase(TestServer::deliveredTemplate());
    }

    void cleanupTestCase()
    {
        TestServer::dropDatabase(m_database);
    }

    // Compared with the archive read in the copy's own snapshot, every row of every table.
    void copy_equals_the_archive_as_of_its_snapshot()
    {
        Writers writers(m_database);
        QVERIFY(writers.waitForSaves(20));
        for (int round = 0; round < 3; ++round) {
            auto server = Database::openServer(TestServer::address(m_database));
            const QString file = m_dir.filePath(QStringLiteral("snapshot%1.mdb").arg(round));
            auto copy = Database::open(file, QStringLiteral("snapshot key"), true);
            DeliveredDatabase::createTables(*copy);
            // Opened before the copy and kept until the end of the round, so that the comparison
            // below reads the same moment as the copy did. Declared after the server connection,
            // it is also destroyed before it.
            ReadSnapshot snapshot(*server);
            const int before = writers.saves();
            ArchiveCopy::copy(*server, *copy);
            // The writers must have committed between the two readings. With no change in that
            // time, a copy without any snapshot would pass as well.
            QVERIFY2(writers.saves() > before, "nobody saved during the copy: the test proves nothing");
            for (const QString& table : ArchiveCopy::copiedTables(*server, *copy))
                QVERIFY2(rows(*server, table) == rows(*copy, table), qPrintable(table));
        }
        // Joined before the flag is read, since a writer could still fail in its last pass.
        writers.stop();
        QVERIFY(!writers.failed());
    }

    // The administrator's download, repeated while the clerks save: each one succeeds, opens with
    // the key file made for it (mode 600 from the start), and holds a consistent archive.
    void download_succeeds_while_clerks_save()
    {
        const ServerAddress address = TestServer::address(m_database);
        const QString connection = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 sslrootcert=%5")
                                       .arg(address.host)
                                       .arg(address.port)
                                       .arg(address.database, address.user, address.rootCertificate);
        Writers writers(m_database);
        QVERIFY(writers.waitForSaves(20));
        for (int round = 0; round < 3; ++round) {
            const QString file = m_dir.filePath(QStringLiteral("download%1.mdb").arg(round));
            const QString keyFile = m_dir.filePath(QStringLiteral("download%1.key").arg(round));
            const int before = writers.saves();
            QProcess download;
            download.start(qEnvironmentVariable("CHENGCHUAN_MAKEDB"),
                { QStringLiteral("--server"), connection, QStringLiteral("--download"), file,
                    QStringLiteral("--key-file"), keyFile });
            QVERIFY(download.waitForFinished(120000));
            QVERIFY2(download.exitCode() == 0, download.readAllStandardError().constData());
            QVERIFY2(writers.saves() > before, "nobody saved during the download: the test proves nothing");
            // The word struct is needed because a function of the same name hides the type.
            struct stat info { };
            QCOMPARE(::stat(QFile::encodeName(keyFile).constData(), &info), 0);
            // The mask drops the file type and keeps the permission bits; 0600 is read and write
            // for the owner and nothing for anyone else.
            QCOMPARE(int(info.st_mode & 0777), 0600);
            QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
            QCOMPARE(int(info.st_mode & 0777), 0600);
            QFile key(keyFile);
            QVERIFY(key.open(QIODevice::ReadOnly));
            // If the tool read baseinfo after 40 saves and peixun after 43, the counts below would
            // be 40 and 43; within one snapshot they are equal.
            auto copy = Database::openReadOnly(file, QString::fromUtf8(key.readLine()).trimmed());
            // Each saved clerk's row came with its training row, in the same transaction.
            QCOMPARE(copy->scalar(QStringLiteral("select count(*) from baseinfo where BID like 'W%'")).toLongLong(),
                copy->scalar(QStringLiteral("select count(*) from peixun where BID like 'W%'")).toLongLong());
            // Rules out an empty match, where 0 equals 0 would satisfy the comparison above.
            QVERIFY(copy->scalar(QStringLiteral("select count(*) from baseinfo where BID like 'W%'")).toLongLong() > 0);
        }
        writers.stop();
        QVERIFY(!writers.failed());
    }
};

QTEST_GUILESS_MAIN(TestServerDownload)
#include "tst_serverdownload.moc"
