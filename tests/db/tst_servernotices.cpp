#include "db/ChangeNotices.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/NoticeTriggers.h"
#include "db/PgConnection.h"
#include "db/SchemaUpgrade.h"
#include "db/Transaction.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QtTest>
#include <libpq-fe.h>
#include <sys/socket.h>
#include <thread>

// Change notices between two program connections to one archive on the server, and what a
// dropped connection does to a write in flight. Runs on the test server only.
class TestServerNotices : public QObject {
    Q_OBJECT

    // What one notices object gave, signal by signal.
    struct Heard {
        QList<QStringList> tables;
        QList<QHash<QString, QList<qint64>>> ids;
        int resynced = 0;
        QStringList notes;

        explicit Heard(ChangeNotices& notices)
        {
            connect(&notices, &ChangeNotices::changed, &notices,
                [this](const QStringList& changed, const QHash<QString, QList<qint64>>& rows) {
                    tables << changed;
                    ids << rows;
                });
            connect(&notices, &ChangeNotices::resynced, &notices, [this] { ++resynced; });
            connect(
                &notices, &ChangeNotices::connectionRestored, &notices, [this](const QString& note) { notes << note; });
        }
    };

    static std::unique_ptr<Database> secondConnection()
    {
        return Database::openServer(app().db().server());
    }

    static qint64 addStaff(Database& db, const QString& bid)
    {
        return StaffRow(bid, bid).set("sflz", 0).addTo(db);
    }

    static int backendOf(Database& db)
    {
        return db.scalar(QStringLiteral("select pg_backend_pid()")).toInt();
    }

    static void kill(Database& killer, int backend)
    {
        killer.scalar(QStringLiteral("select pg_terminate_backend(?, 5000)"), { backend });
    }

    static qint64 countOf(Database& db, const QString& bid)
    {
        return db.scalar(QStringLiteral("select count(*) from baseinfo where BID=?"), { bid }).toLongLong();
    }

    // A commit that takes a while: the connection can be cut while the server works on it.
    static void slowCommits(Database& db)
    {
        db.executeScript(
            QStringLiteral("create or replace function slow_commit() returns trigger language plpgsql as "
                           "$$ begin perform pg_sleep(1); return null; end $$;"
                           "create constraint trigger slow_commit after insert on daily deferrable initially deferred "
                           "for each row execute function slow_commit();"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(TestServer::enabled(), "runs on the test server only (tst_servernotices_server)");
    }

    // The archive comes with the triggers; opening a current archive changes nothing, and the
    // owner's upgrade (makedb --upgrade ensures them) puts back what is missing.
    void triggersComeWithTheArchive()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        QVERIFY(NoticeTriggers::installed(db));
        const QString count = QStringLiteral("select count(*) from pg_trigger where tgname like 'change_notice%'");
        const qint64 before = db.scalar(count).toLongLong();
        QVERIFY(before >= 2 * 20);
        SchemaUpgrade::apply(db);
        QCOMPARE(db.scalar(count).toLongLong(), before);
        db.executeScript(QStringLiteral("drop trigger change_notice on ldht"));
        QVERIFY(!NoticeTriggers::installed(db));
        SchemaUpgrade::apply(db);
        QVERIFY(!NoticeTriggers::installed(db));
        NoticeTriggers::ensure(db);
        QVERIFY(NoticeTriggers::installed(db));
        QCOMPARE(db.scalar(count).toLongLong(), before);
    }

    void otherConnectionsWriteArrives_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("registration") << "insert";
        QTest::newRow("edit") << "update";
        QTest::newRow("deletion") << "delete";
        QTest::newRow("sub-record") << "contract";
    }

    // Within a second, with the table and the row's id (the old one for a deletion).
    void otherConnectionsWriteArrives()
    {
        QFETCH(QString, action);
        TestProgramFolder folder;
        auto other = secondConnection();
        ChangeNotices notices(folder.db());
        Heard heard(notices);
        const qint64 staff = addStaff(*other, QStringLiteral("0101"));
        QTRY_COMPARE_WITH_TIMEOUT(heard.tables.size(), 1, 1000);
        heard.tables.clear();
        heard.ids.clear();
        QString table = QStringLiteral("baseinfo");
        qint64 id = staff;
        if (action == QLatin1String("insert")) {
            id = addStaff(*other, QStringLiteral("0102"));
        } else if (action == QLatin1String("update")) {
            other->execute(QStringLiteral("update baseinfo set Name='改名' where id=?"), { staff });
        } else if (action == QLatin1String("delete")) {
            other->execute(QStringLiteral("delete from baseinfo where id=?"), { staff });
        } else {
            table = QStringLiteral("ldht");
            other->execute(QStringLiteral("insert into ldht (BID, StartDate) values ('0101', '2020-01-01')"));
            id = other->lastInsertId();
        }
        QTRY_COMPARE_WITH_TIMEOUT(heard.tables.size(), 1, 1000);
        QVERIFY(heard.tables.first().contains(table));
        QCOMPARE(heard.ids.first().value(table), QList<qint64> { id });
    }

    // A thousand rows in one transaction, and writes close together, are read again once.
    void burstsAreGathered()
    {
        TestProgramFolder folder;
        auto other = secondConnection();
        ChangeNotices notices(folder.db());
        Heard heard(notices);
        {
            Transaction transaction(*other);
            for (int i = 0; i < 1000; ++i)
                addStaff(*other, QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')));
            transaction.commit();
        }
        other->execute(QStringLiteral("insert into daily (DailyTitle) values ('一句')"));
        QTRY_COMPARE_WITH_TIMEOUT(heard.tables.size(), 1, 1000);
        QTest::qWait(3 * ChangeNotices::kGatherMs);
        QCOMPARE(heard.tables.size(), 1);
        QCOMPARE(heard.tables.first(), (QStringList { QStringLiteral("baseinfo"), QStringLiteral("daily") }));
        QCOMPARE(heard.ids.first().value(QStringLiteral("baseinfo")).size(), 1000);
        // A rolled-back write tells nothing.
        {
            Transaction transaction(*other);
            addStaff(*other, QStringLiteral("R0001"));
        }
        QTest::qWait(3 * ChangeNotices::kGatherMs);
        QCOMPARE(heard.tables.size(), 1);
    }

    // A program's own writes are not news to it; the other program hears them, also when they
    // arrive while this program runs statements of its own.
    void ownWritesAreLeftOut()
    {
        TestProgramFolder folder;
        auto other = secondConnection();
        ChangeNotices mine(folder.db());
        ChangeNotices theirs(*other);
        Heard heardHere(mine);
        Heard heardThere(theirs);
        addStaff(folder.db(), QStringLiteral("0201"));
        QTRY_COMPARE_WITH_TIMEOUT(heardThere.tables.size(), 1, 1000);
        addStaff(*other, QStringLiteral("0202"));
        // Read by this connection's next statement rather than by its socket.
        QThread::msleep(100);
        QCOMPARE(countOf(folder.db(), QStringLiteral("0202")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(heardHere.tables.size(), 1, 1000);
        QTest::qWait(3 * ChangeNotices::kGatherMs);
        QCOMPARE(heardHere.tables.size(), 1);
        QCOMPARE(heardThere.tables.size(), 1);
    }

    // The backend ended from the other connection between two writes of one transaction: the
    // save did not happen and says so, nothing of it is left, the connection works again,
    // everything is read again and notices arrive again.
    void connectionKilledMidWrite_data()
    {
        QTest::addColumn<bool>("eventsBetween");
        QTest::newRow("found by the next statement") << false;
        QTest::newRow("found while waiting") << true;
    }

    void connectionKilledMidWrite()
    {
        QFETCH(bool, eventsBetween);
        TestProgramFolder folder;
        Database& db = folder.db();
        auto other = secondConnection();
        ChangeNotices notices(db);
        Heard heard(notices);
        QString error;
        try {
            Transaction transaction(db);
            addStaff(db, QStringLiteral("0301"));
            kill(*other, backendOf(db));
            if (eventsBetween)
                QTRY_COMPARE_WITH_TIMEOUT(heard.resynced, 1, 5000);
            addStaff(db, QStringLiteral("0302"));
            transaction.commit();
        } catch (const DbError& caught) {
            error = caught.message();
        }
        QVERIFY2(error.contains(QStringLiteral("连接中断")) && error.contains(QStringLiteral("保存没有完成")),
            qPrintable(error));
        QCOMPARE(countOf(*other, QStringLiteral("0301")), 0);
        QCOMPARE(countOf(db, QStringLiteral("0302")), 0);
        QTRY_COMPARE_WITH_TIMEOUT(heard.resynced, 1, 1000);
        QVERIFY(heard.notes.isEmpty()); // the error told it
        addStaff(db, QStringLiteral("0303"));
        QCOMPARE(countOf(*other, QStringLiteral("0303")), 1);
        addStaff(*other, QStringLiteral("0304"));
        QTRY_COMPARE_WITH_TIMEOUT(heard.tables.size(), 1, 1000);
        QCOMPARE(heard.tables.last(), QStringList { QStringLiteral("baseinfo") });
    }

    // A read cut off outside any transaction: the clerk tries again, and it works.
    void connectionKilledWhileIdle()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        auto other = secondConnection();
        addStaff(db, QStringLiteral("0401"));
        kill(*other, backendOf(db));
        QVERIFY_THROWS_EXCEPTION(DbError, countOf(db, QStringLiteral("0401")));
        QCOMPARE(countOf(db, QStringLiteral("0401")), 1);
        // A lone write cut off is not half done either.
        kill(*other, backendOf(db));
        QVERIFY_THROWS_EXCEPTION(DbError, addStaff(db, QStringLiteral("0402")));
        QCOMPARE(countOf(*other, QStringLiteral("0402")), 0);
        addStaff(db, QStringLiteral("0402"));
        QCOMPARE(countOf(*other, QStringLiteral("0402")), 1);
    }

    void connectionLostAtCommit_data()
    {
        QTest::addColumn<bool>("serverEndsSession");
        QTest::addColumn<bool>("committed");
        // The server ends the session while it works on the commit: the transaction is undone.
        QTest::newRow("session ended") << true << false;
        // The connection breaks on this side while the server finishes the commit.
        QTest::newRow("answer lost") << false << true;
    }

    // Decided after reconnecting by the transaction's id: saved, and the clerk is told so; or
    // not saved, and the error says so.
    void connectionLostAtCommit()
    {
        QFETCH(bool, serverEndsSession);
        QFETCH(bool, committed);
        TestProgramFolder folder;
        Database& db = folder.db();
        slowCommits(db);
        auto other = secondConnection();
        ChangeNotices notices(db);
        Heard heard(notices);
        const int backend = backendOf(db);
        const int socket = PQsocket(static_cast<PgConnection&>(db.backend()).handle());
        QString error;
        std::thread cutter;
        try {
            Transaction transaction(db);
            db.execute(QStringLiteral("insert into daily (DailyTitle) values ('提交中')"));
            cutter = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                if (serverEndsSession)
                    kill(*other, backend);
                else
                    ::shutdown(socket, SHUT_RD);
            });
            transaction.commit();
        } catch (const DbError& caught) {
            error = caught.message();
        }
        cutter.join();
        const QString saved = QStringLiteral("select count(*) from daily where DailyTitle='提交中'");
        QCOMPARE(other->scalar(saved).toLongLong(), committed ? 1 : 0);
        if (committed) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QTRY_COMPARE_WITH_TIMEOUT(heard.notes.size(), 1, 1000);
            QVERIFY2(heard.notes.first().contains(QStringLiteral("保存已经完成")), qPrintable(heard.notes.first()));
        } else {
            QVERIFY2(error.contains(QStringLiteral("保存没有完成")), qPrintable(error));
        }
        QTRY_COMPARE_WITH_TIMEOUT(heard.resynced, 1, 1000);
        QCOMPARE(db.scalar(saved).toLongLong(), committed ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestServerNotices)
#include "tst_servernotices.moc"
