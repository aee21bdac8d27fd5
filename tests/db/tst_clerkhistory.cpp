/*
 * Gives a newly added clerk a server connection of its own, lets it run statements aimed at the
 * change history, and then reads the outcome over the test folder's connection. Each row of the
 * test table holds the statements and whether the server should accept them. Whatever the outcome,
 * an ordinary update follows and must leave exactly one true entry. Roles belong to the whole
 * PostgreSQL server and outlive a dropped database, so their names are collected in m_roles and
 * dropped at the end.
 */
#include "access/OperatorAccounts.h"
#include "access/PasswordHash.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/OperatorLogins.h"
#include "db/Statement.h"
#include "history/ChangeHistory.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QtTest>

// What a clerk's own role can do to the change history when it talks to the server directly:
// nothing it sets pauses, redirects or forges the capture, and it writes no entry itself.
// Runs on the test server only.
class TestClerkHistory : public QObject {
    Q_OBJECT

    QStringList m_roles;

    // Must run before the first clerk is added. The grant at the end names the clerks' role, which
    // has to exist by then, so the login script goes first.
    static void setUp(TestProgramFolder& folder)
    {
        Database& db = folder.db();
        db.executeScript(OperatorLogins::setUpScript(db));
        // PostgreSQL has no "create role if not exists", hence the look into pg_roles. The role
        // may already be there from an earlier run, as roles are shared by all databases of a
        // server.
        db.executeScript(
            QStringLiteral("do $$ begin if not exists (select 1 from pg_roles where rolname='password_clerks') "
                           "then create role password_clerks nologin; end if; end $$;"
                           "grant password_clerks to %1;")
                .arg(OperatorLogins::clerksRole(db.server().database)));
    }

    // Adds the account and logs in with the same name and password. The caller owns the returned
    // connection, which is separate from db.
    std::unique_ptr<Database> clerk(Database& db, const QString& name, const QString& password)
    {
        OperatorAccounts::add(db, name, password);
        // Noted before the connection is opened, so the role is still dropped if the login fails.
        m_roles << OperatorLogins::roleName(db.server().database, name);
        return Database::openServer(OperatorLogins::addressOf(db.server(), name, password));
    }

private slots:
    void initTestCase()
    {
        // Without the server this fails instead of skipping, and Qt Test then runs none of the
        // test functions.
        QVERIFY2(TestServer::enabled(), "runs on the test server only (tst_clerkhistory_server)");
        PasswordHash::setStrength(PasswordHash::Strength::Minimum);
    }

    void cleanupTestCase()
    {
        try {
            auto admin = Database::openServer(TestServer::address(QStringLiteral("postgres")));
            // The same role can be listed more than once, which "if exists" allows for. The quotes
            // keep the name exactly as stored, since PostgreSQL folds unquoted names to lower
            // case.
            for (const QString& role : m_roles)
                admin->execute(QStringLiteral("drop role if exists \"%1\"").arg(role));
        } catch (const DbError&) {
        }
    }

    void attempts_on_the_history_data()
    {
        QTest::addColumn<QStringList>("attempt"); // run before the write, in its transaction
        QTest::addColumn<bool>("attemptRuns");
        // Shaped like the next entry in line: if the highest id is 7, it asks for id 8 and group
        // 8.
        const QString entryColumns = QStringLiteral(
            "insert into change_history (id, at, operator, host, kind, grp, tbl, rid, bid, label, action, fields, "
            "prev, hash) select max(id) + 1, '2019-03-01 09:00:00', '人事科长', 'PC-09', 'x', max(id) + 1, "
            "'baseinfo', 1, null, null, 'U', '', '', '' from change_history");
        // The baseline: the update alone adds one entry.
        QTest::newRow("nothing") << QStringList {} << true;
        QTest::newRow("pause setting") << QStringList { "select set_config('chengchuan.paused', '1', false)" } << true;
        QTest::newRow("temporary table first on the path")
            << QStringList { "create temporary table change_history as select * from public.change_history where false",
                   "create temporary table baseinfo as select * from public.baseinfo where false",
                   "set search_path = pg_temp, public" }
            << true;
        // The last argument of set_config limits a setting to the transaction when true and keeps
        // it for the session when false. Both kinds are still in force when the update runs.
        QTest::newRow("forged operator, computer and time")
            << QStringList { "select set_config('chengchuan.operator', '人事科长', false), "
                             "set_config('chengchuan.host', 'PC-09', false), "
                             "set_config('chengchuan.clock', '2019-03-01 09:00:00', false), "
                             "set_config('chengchuan.offset', '-86400', false), "
                             "set_config('chengchuan.at', '2019-03-01 09:00:00', true), "
                             "set_config('TimeZone', 'Pacific/Kiritimati', true)" }
            << true;
        QTest::newRow("direct insert into the history") << QStringList { entryColumns } << false;
        QTest::newRow("direct call of the entry function")
            << QStringList { "select change_entry('baseinfo', 1, null, null, 'U', '')" } << false;
        QTest::newRow("a new segment") << QStringList { "select change_segment('x', '', '')" } << false;
        QTest::newRow("delete the history") << QStringList { "delete from change_history" } << false;
        // PostgreSQL grants truncate separately from delete, so it needs a row of its own.
        QTest::newRow("empty the history") << QStringList { "truncate change_history" } << false;
        QTest::newRow("drop the capture") << QStringList { "drop trigger change_capture on operator" } << false;
        QTest::newRow("replace the entry function")
            << QStringList { "create or replace function public.change_operator() returns text language sql "
                             "as $$ select '人事科长'::text $$" }
            << false;
    }

    // Each attempt, then a real change in the same transaction: the change has its entry, with
    // the clerk's own name and the server's time, and the chain still checks.
    void attempts_on_the_history()
    {
        QFETCH(QStringList, attempt);
        QFETCH(bool, attemptRuns);
        TestProgramFolder folder;
        setUp(folder);
        Database& db = folder.db();
        auto as = clerk(db, QStringLiteral("王五"), QStringLiteral("clerk-pw-1"));
        // Counted after the clerk is added, so entries from the set-up do not matter.
        const qint64 before = db.scalar(QStringLiteral("select count(*) from change_history")).toLongLong();

        // The attempt and the update share one transaction, otherwise the transaction-only
        // settings would be gone before the update.
        as->execute(QStringLiteral("begin"));
        bool ran = true;
        for (const QString& statement : attempt) {
            try {
                as->execute(statement);
            } catch (const DbError& error) {
                if (attemptRuns)
                    qWarning("%s: %s", qPrintable(statement), qPrintable(error.message()));
                ran = false;
                // After an error PostgreSQL refuses further statements until a rollback, so the
                // rest of the attempt is not tried.
                break;
            }
        }
        QCOMPARE(ran, attemptRuns);
        if (!ran) {
            // The failed transaction cannot carry the update, so a new one is begun.
            as->execute(QStringLiteral("rollback"));
            as->execute(QStringLiteral("begin"));
        }
        // One minus the value turns 0 into 1 and 1 into 0, so the row really changes. The
        // "public." prefix reaches the real table even when temporary ones come first.
        as->execute(QStringLiteral("update public.operator set quanxianset = 1 - quanxianset where username = ?"),
            { QStringLiteral("王五") });
        // The other connection sees the change and its entry only after this.
        as->execute(QStringLiteral("commit"));

        // One more and no other number: the update is recorded once and the attempt adds nothing.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from change_history")).toLongLong(), before + 1);
        // The limits are worked out by the server, so the clock of the test machine plays no part.
        // In this format text order is time order, and an entry dated 2019 falls outside the
        // window.
        Statement last = db.prepare(
            QStringLiteral("select operator, at, at >= to_char(now() - interval '2 minutes', 'YYYY-MM-DD HH24:MI:SS') "
                           "and at <= to_char(now() + interval '2 minutes', 'YYYY-MM-DD HH24:MI:SS') "
                           "from change_history order by id desc limit 1"));
        QVERIFY(last.next());
        QCOMPARE(last.text(0), QStringLiteral("王五"));
        QVERIFY2(last.value(2).toBool(), qPrintable(last.text(1)));
        QVERIFY(!ChangeHistory::check(db));
    }
};

QTEST_MAIN(TestClerkHistory)
#include "tst_clerkhistory.moc"
