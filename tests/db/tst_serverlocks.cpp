#include "access/OperatorAccounts.h"
#include "access/PasswordHash.h"
#include "db/ConnectedClerks.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/OperatorLogins.h"
#include "db/Transaction.h"
#include "db/WriterLock.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

// The lock writers queue on can be taken only by the program's roles, and a clerk's session
// that holds it idle in a transaction is ended by the server. Runs on the test server only.
class TestServerLocks : public QObject {
    Q_OBJECT

    QStringList m_roles;

    // The archive as the admin command leaves it: the lock's table, then operators' logins
    // (whose group gets its rights).
    static void setUp(TestProgramFolder& folder)
    {
        Database& db = folder.db();
        WriterLock::install(db);
        db.executeScript(OperatorLogins::setUpScript(db));
        db.executeScript(
            QStringLiteral("do $$ begin if not exists (select 1 from pg_roles where rolname='password_clerks') "
                           "then create role password_clerks nologin; end if; end $$;"
                           "grant password_clerks to %1;")
                .arg(OperatorLogins::clerksRole(db.server().database)));
    }

    std::unique_ptr<Database> clerk(Database& db, const QString& name)
    {
        OperatorAccounts::add(db, name, QStringLiteral("pw-") + name);
        m_roles << OperatorLogins::roleName(db.server().database, name);
        return Database::openServer(OperatorLogins::addressOf(db.server(), name, QStringLiteral("pw-") + name));
    }

    // A login that may connect to the archive and was granted nothing on it.
    std::unique_ptr<Database> ungranted(Database& db)
    {
        const QString role = db.server().database + QStringLiteral("_nobody");
        m_roles << role;
        db.executeScript(QStringLiteral("create role %1 login password 'nobody-pw' in role password_clerks;"
                                        "grant connect on database %2 to %1;")
                             .arg(role, db.server().database));
        ServerAddress address = db.server();
        address.user = role;
        address.password = QStringLiteral("nobody-pw");
        return Database::openServer(address);
    }

    static void save(Database& db)
    {
        Transaction transaction(db);
        db.execute(QStringLiteral("update operator set quanxianset = 1 - quanxianset where username = ?"),
            { QStringLiteral("管理员") });
        transaction.commit();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(TestServer::enabled(), "runs on the test server only (tst_serverlocks_server)");
        PasswordHash::setStrength(PasswordHash::Strength::Minimum);
    }

    void cleanup()
    {
        WriterLock::setWait(0);
    }

    void cleanupTestCase()
    {
        try {
            auto admin = Database::openServer(TestServer::address(QStringLiteral("postgres")));
            for (const QString& role : m_roles)
                admin->execute(QStringLiteral("drop role if exists \"%1\"").arg(role));
        } catch (const DbError&) {
        }
    }

    // An account granted nothing takes no lock a save waits for: the writers' table lock is
    // refused to it, and the advisory lock of earlier versions holds up nobody any more.
    void an_ungranted_account_blocks_no_save()
    {
        TestProgramFolder folder;
        setUp(folder);
        Database& db = folder.db();
        auto nobody = ungranted(db);
        nobody->execute(QStringLiteral("begin"));
        QVERIFY_THROWS_EXCEPTION(DbError, nobody->execute(QStringLiteral("lock table writer_lock in exclusive mode")));
        nobody->execute(QStringLiteral("rollback"));
        nobody->execute(QStringLiteral("begin"));
        nobody->execute(QStringLiteral("select pg_advisory_xact_lock(27975387366126693)"));
        QVERIFY_THROWS_EXCEPTION(
            DbError, nobody->execute(QStringLiteral("lock table baseinfo in access exclusive mode")));

        WriterLock::setWait(300);
        auto first = clerk(db, QStringLiteral("张三"));
        save(*first);
        nobody->execute(QStringLiteral("rollback"));
    }

    // A clerk whose save holds the lock: another clerk's save is refused within its wait; once
    // the server ends the holder's idle session, the save goes through.
    void an_idle_holder_is_ended_by_the_server()
    {
        TestProgramFolder folder;
        setUp(folder);
        Database& db = folder.db();
        auto holder = clerk(db, QStringLiteral("张三"));
        auto other = clerk(db, QStringLiteral("李四"));
        const QString holderRole = OperatorLogins::roleName(db.server().database, QStringLiteral("张三"));
        QCOMPARE(db.scalar(QStringLiteral("select array_to_string(setconfig, ',') from pg_db_role_setting s "
                                          "join pg_roles r on r.oid = s.setrole where r.rolname = ?"),
                       { holderRole })
                     .toString(),
            QStringLiteral("idle_in_transaction_session_timeout=60s,statement_timeout=5min"));
        // The same rule with a wait a test can sit out.
        db.execute(QStringLiteral("alter role \"%1\" set idle_in_transaction_session_timeout = '1s'").arg(holderRole));
        holder = Database::openServer(
            OperatorLogins::addressOf(db.server(), QStringLiteral("张三"), QStringLiteral("pw-张三")));

        ConnectedClerks::announce(*holder, QStringLiteral("张三"));
        auto held = std::make_unique<Transaction>(*holder);
        holder->execute(QStringLiteral("update operator set quanxianset = 1 - quanxianset where username = ?"),
            { QStringLiteral("张三") });
        WriterLock::setWait(300);
        QElapsedTimer timer;
        timer.start();
        QString refusal;
        try {
            save(*other);
        } catch (const DbError& error) {
            refusal = error.message();
        }
        QVERIFY(timer.elapsed() < 1000);
        QVERIFY2(refusal.startsWith(QStringLiteral("张三（")), qPrintable(refusal));
        QVERIFY2(refusal.endsWith(QStringLiteral("）正在保存，请稍后再试。")), qPrintable(refusal));

        QThread::msleep(1500);
        WriterLock::setWait(5000);
        save(*other);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from pg_stat_activity where usename = ?"), { holderRole })
                     .toInt(),
            0);
        held.reset(); // its connection is gone: nothing to roll back
    }
};

QTEST_MAIN(TestServerLocks)
#include "tst_serverlocks.moc"
