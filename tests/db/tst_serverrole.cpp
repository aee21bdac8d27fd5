/*
 * Runs the program and the owner's tool against a server under a limited database account, and
 * checks both what that account can do and what it is refused. One role, made before the first
 * test and dropped after the last, serves the whole run, while tests that need an archive make a
 * folder of their own. There folder.db() stays the owner's connection, and openProgramDatabase
 * opens a second one on the clerks' role, so a clerk's attempt can be checked from the owner's
 * side. The password comes from the file PGPASSFILE points to, so a test chooses that file before
 * it starts the program. The owner's tool runs as a separate process and is judged by its exit
 * code and printed text.
 */
#include "app/ui/StartUp.h"
#include "app/ui/TfrmServerPassword.h"
#include "db/ConnectedClerks.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/SchemaUpgrade.h"
#include "db/ServerGrant.h"
#include "history/ChangeCheckpoint.h"
#include "history/ChangeProof.h"
#include "main/StaffDeletion.h"
#include "main/ui/TfrmMain.h"
#include "maintenance/DatabaseMaintenance.h"
#include "records/RecordStore.h"
#include "settings/AppContext.h"
#include "settings/ProgramFolder.h"
#include "support/DialogScript.h"
#include "support/LoggedInStart.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

// The program's own account on a server: it owns nothing and may only do what the program
// does; the owner's tool gives it exactly that, keeps the archive's version, and the program
// asks for the account's password when the user's password file has none. Runs on the test
// server only.
class TestServerRole : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set once in initTestCase and then only read. It is spliced into SQL text and into the
    // password file unescaped, so it must stay a plain name without quotes, colons or backslashes.
    QString m_role;
    const QString m_password = QStringLiteral("Kw9-clerk-pass");

    // makedb on the folder's archive, connected as the tables' owner.
    static int makedb(TestProgramFolder& folder, const QStringList& arguments, QString* output = nullptr)
    {
        // Returns the tool's exit code, or -1 when it did not start, crashed or ran longer than
        // two minutes. A test that expects a refusal therefore also looks at the output, because
        // -1 is nonzero too.
        const ServerAddress server = folder.db().server();
        const QString connection = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 sslrootcert=%5")
                                       .arg(server.host)
                                       .arg(server.port)
                                       .arg(server.database, server.user, server.rootCertificate);
        QProcess process;
        // The arguments go to the process as a list, without a shell, so a role name holding
        // spaces, quotes or semicolons reaches the tool as one unchanged argument. The bad role
        // name test depends on this.
        process.start(qEnvironmentVariable("CHENGCHUAN_MAKEDB"), QStringList { "--server", connection } + arguments);
        if (!process.waitForFinished(120000))
            return -1;
        // Overwritten at each call, not appended to, with standard output first and standard error
        // after it, so a test need not know which stream a message went to. After a timeout it
        // keeps its old content.
        if (output)
            *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        // After a crash exitCode() means nothing, so it is replaced by -1 and cannot pass for a
        // success.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // The user's libpq password file: with the account's password, or with nothing for it.
    void usePasswordFile(bool withPassword)
    {
        // The two cases have files of their own, both in the temporary directory that goes away
        // with the test object.
        const QString path = m_dir.filePath(withPassword ? QStringLiteral("pgpass") : QStringLiteral("empty-pgpass"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // One line of libpq's format host:port:database:user:password, with any server and
        // database but only this role. Without the line the file exists and is empty, so libpq
        // finds no password in it.
        if (withPassword)
            file.write(QStringLiteral("*:*:*:%1:%2\n").arg(m_role, m_password).toUtf8());
        file.close();
        // On Unix libpq ignores a password file that group or others can read, so the rights must
        // be narrowed before anything connects.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // The variable belongs to the whole process and is inherited by makedb. It stays set for
        // later tests until the next call replaces it.
        qputenv("PGPASSFILE", QFile::encodeName(path));
    }

    // The folder's program connects with the clerks' account from now on.
    void connectAsClerk(TestProgramFolder& folder)
    {
        // QSettings writes the file at the latest when it is destroyed, here at the end of this
        // method, so a start that follows reads the new user.
        QSettings ini(ProgramFolder(folder.path()).settingsFile(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("server/user"), m_role);
    }

    // The program's start on the clerks' account, with the given rights granted.
    std::unique_ptr<AppContext> startAsClerk(TestProgramFolder& folder)
    {
        // The grant runs on the owner's connection, which is already open and is not affected by
        // the changed setting. It must come before the start, as a new role has no rights on the
        // archive's tables.
        ServerGrant::grant(folder.db(), m_role);
        connectAsClerk(folder);
        return openProgramDatabase(ProgramFolder(folder.path()));
    }

private slots:
    // Makes the clerks' role for the whole run. When a check fails here, Qt Test runs none of the
    // test functions.
    void initTestCase()
    {
        QVERIFY2(TestServer::enabled(), "runs on the test server only (tst_serverrole_server)");
        // The process id keeps test programs running at the same time on one server from sharing
        // or dropping each other's role. A role left by an earlier process with the same id is
        // dropped before the new one is made.
        m_role = QStringLiteral("clerk_%1").arg(QCoreApplication::applicationPid());
        TestProgramFolder folder;
        // Role names are the cluster's: made here with names of this process only.
        folder.db().executeScript(
            QStringLiteral("do $$ begin if not exists (select 1 from pg_roles where rolname='password_clerks') "
                           "then create role password_clerks nologin; end if; end $$;"
                           "drop role if exists %1;"
                           "create role %1 login password '%2' in role password_clerks;")
                .arg(m_role, m_password));
        // libpq prefers PGPASSWORD to the password file. Left set, it would decide the clerk's
        // login, and the tests with an empty password file would no longer test the question for
        // the password.
        qunsetenv("PGPASSWORD");
    }

    // Roles belong to the cluster and outlive the test folders, so the drop goes through the
    // postgres database. A failure to connect or drop is swallowed and does not fail the run.
    void cleanupTestCase()
    {
        try {
            Database::openServer(TestServer::address(QStringLiteral("postgres")))
                ->execute(QStringLiteral("drop role if exists %1").arg(m_role));
        } catch (const DbError&) {
        }
    }

    // On the clerks' account the program starts (the main window's first show included),
    // registers, edits and deletes a record, and the history records it all.
    void clerkAccountRunsTheProgram()
    {
        // The folder is declared before the context, so the clerk's connection is closed before
        // the folder goes.
        TestProgramFolder folder;
        usePasswordFile(true);
        DialogScript windows;
        ScriptedMessages messages;
        std::unique_ptr<AppContext> context = startAsClerk(folder);
        QVERIFY2(context, qPrintable(messages.lastText()));
        QVERIFY(windows.opened().isEmpty()); // the password file gave the password
        QCOMPARE(context->db().scalar(QStringLiteral("select current_user::text")).toString(), m_role);
        // Nobody logs in here, so the operator is set by hand. The history check at the end
        // expects this name in each entry.
        context->session().CurrentOperator = QStringLiteral("管理员");
        // Code that asks for the program's context now gets the clerk's, so the main window works
        // with the clerk's rights and not the owner's. The pointer is not owning; it is set back
        // at the end, before the context is destroyed.
        AppContext::setInstance(context.get());
        {
            TfrmMain window(loggedIn());
            window.show();
            // Runs the event loop until the window reports its start as done. The block then
            // destroys the window before the record work begins.
            QTRY_VERIFY(window.startupDone());
        }
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.lastText()));
        Database& db = context->db();

        PersonnelRecord person;
        person.setValue(QStringLiteral("BID"), QStringLiteral("7001"));
        person.setValue(QStringLiteral("Name"), QStringLiteral("王五"));
        const qint64 id = RecordStore::insert(db, person);
        PersonnelRecord edited = RecordStore::load(db, id);
        edited.setValue(QStringLiteral("Name"), QStringLiteral("王伍"));
        RecordStore::update(db, edited, QStringLiteral("7001"));
        QCOMPARE(db.scalar(QStringLiteral("select Name from baseinfo where id=?"), { id }).toString(),
            QStringLiteral("王伍"));
        // The result tests false when the deletion went through, and the count after it confirms
        // that the row is gone.
        QVERIFY(!StaffDeletion::remove(db, { QStringLiteral("7001") }));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from baseinfo where BID='7001'")).toInt(), 0);
        // Joins action letter and operator of each entry in the order written. One insert, one
        // edit and one deletion must give exactly three entries; a missing, doubled or misordered
        // entry changes the string.
        QCOMPARE(db.scalar(QStringLiteral("select string_agg(action || operator, ',' order by id) from change_history "
                                          "where tbl='baseinfo' and bid='7001'"))
                     .toString(),
            QStringLiteral("I管理员,U管理员,D管理员"));
        AppContext::setInstance(&folder.context());
    }

    // Each row is one statement the server must refuse. The names spare and ldht are looked up
    // again by the test below, so a new row that makes or drops something else needs its own check
    // there.
    void clerkAccountCannotChangeTheStructureOrTheHistory_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("create a table") << "create table spare (a integer)";
        QTest::newRow("drop a table") << "drop table ldht";
        QTest::newRow("alter a table") << "alter table baseinfo add column spare text";
        QTest::newRow("drop a trigger") << "drop trigger change_capture on baseinfo";
        QTest::newRow("replace a function") << "create or replace function change_on() returns boolean "
                                               "language sql as $$ select false $$";
        QTest::newRow("change a history entry") << "update change_history set operator='某人'";
        QTest::newRow("delete a history entry") << "delete from change_history";
        QTest::newRow("empty the history") << "truncate change_history";
        QTest::newRow("append a history entry") << "insert into change_history (id, at) values (999999, '2019-03-01')";
        QTest::newRow("change the version") << "update schema_version set version=1";
        QTest::newRow("replace the page key") << "update page_key set seal=''";
        QTest::newRow("take a table over") << "alter table baseinfo owner to current_user";
    }

    // Runs the statement as the clerk, expects an error, and then reads the state through the
    // owner's connection, which does not depend on the clerk's rights.
    void clerkAccountCannotChangeTheStructureOrTheHistory()
    {
        QFETCH(QString, sql);
        TestProgramFolder folder;
        usePasswordFile(true);
        ScriptedMessages messages;
        std::unique_ptr<AppContext> context = startAsClerk(folder);
        QVERIFY2(context, qPrintable(messages.lastText()));
        context->session().CurrentOperator = QStringLiteral("管理员");
        // Something in the history to change.
        PersonnelRecord person;
        person.setValue(QStringLiteral("BID"), QStringLiteral("7002"));
        person.setValue(QStringLiteral("Name"), QStringLiteral("赵六"));
        RecordStore::insert(context->db(), person);
        // A fingerprint of the history: all hashes in order, then the number of entries. The count
        // matters because string_agg skips nulls: with one entry hashed h the text is h1, and an
        // added row without a hash would make it h2. With no entries the whole expression is null,
        // hence the record inserted first.
        const QString history
            = QStringLiteral("select string_agg(hash, ',' order by id) || count(*) from change_history");
        const QString kept = folder.db().scalar(history).toString();
        QVERIFY_THROWS_EXCEPTION(DbError, context->db().executeScript(sql));
        QCOMPARE(folder.db().scalar(history).toString(), kept);
        // One means that ldht is still there and spare was not made. A successful create would
        // give 2, a successful drop 0.
        QCOMPARE(folder.db()
                     .scalar(QStringLiteral("select count(*) from pg_class where relname in "
                                            "('spare', 'ldht') and relnamespace='public'::regnamespace"))
                     .toInt(),
            1);
        // The column of the same name, from the row that alters baseinfo.
        QVERIFY(!SchemaUpgrade::hasColumn(folder.db(), QStringLiteral("baseinfo"), QStringLiteral("spare")));
        QCOMPARE(SchemaUpgrade::storedVersion(folder.db()), SchemaUpgrade::version());
    }

    // The grant gives the same rights however often it runs, and no more than the program needs.
    void grantGivesExactlyTheProgramsRights()
    {
        TestProgramFolder folder;
        QString output;
        // Granted twice on purpose: the rights below are read after the second run, so they also
        // show that repeating the grant neither fails nor changes the outcome.
        QCOMPARE(makedb(folder, { "--grant", m_role }, &output), 0);
        QCOMPARE(makedb(folder, { "--grant", m_role }, &output), 0);
        Database& db = folder.db();
        // Asks the server for the role's effective right, including what it gets through PUBLIC or
        // through membership in password_clerks. A table name that does not exist is an error on
        // the server, so a misspelt one is not taken for a missing right.
        auto may = [&](const QString& table, const QString& right) {
            return db.scalar(QStringLiteral("select has_table_privilege(?, ?, ?)::int"), { m_role, table, right })
                       .toInt()
                != 0;
        };
        for (const QString& right : { "select", "insert", "update", "delete" }) {
            QVERIFY(may(QStringLiteral("baseinfo"), right));
            QVERIFY(may(QStringLiteral("operator"), right));
            QVERIFY(may(QStringLiteral("staff_tally"), right));
        }
        // The history's entries are written by the capture's own functions alone.
        QVERIFY(may(QStringLiteral("change_history"), QStringLiteral("select")));
        // Goes beyond the ordinary write rights: truncate empties a table without deleting row by
        // row, and trigger would let the role attach code of its own to the table.
        for (const QString& right : { "insert", "update", "delete", "truncate", "references", "trigger" })
            QVERIFY2(!may(QStringLiteral("change_history"), right), qPrintable(right));
        QVERIFY(may(QStringLiteral("schema_version"), QStringLiteral("select")));
        QVERIFY(!may(QStringLiteral("schema_version"), QStringLiteral("update")));
        QVERIFY(may(QStringLiteral("page_key"), QStringLiteral("select")));
        for (const QString& right : { "insert", "update", "delete" })
            QVERIFY2(!may(QStringLiteral("page_key"), right), qPrintable(right));
        for (const QString& right : { "select", "insert", "delete" })
            QVERIFY2(may(QStringLiteral("page_object"), right), qPrintable(right));
        QVERIFY(!may(QStringLiteral("baseinfo"), QStringLiteral("truncate")));
        // Before version 15 PostgreSQL lets every role create in the public schema by default, so
        // it is the effective right that is checked, not just what was granted to this role by
        // name.
        QCOMPARE(
            db.scalar(QStringLiteral("select has_schema_privilege(?, 'public', 'create')::int"), { m_role }).toInt(),
            0);
        // An owner can alter or drop its table and give itself any right on it, whatever was
        // granted, so the role must own no relation at all.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from pg_class c join pg_roles r on r.oid=c.relowner "
                                          "where r.rolname=?"),
                       { m_role })
                     .toInt(),
            0);
        // A right given by hand beyond the program's is taken back by the next grant.
        db.execute(QStringLiteral("grant update, delete on change_history to %1").arg(m_role));
        QCOMPARE(makedb(folder, { "--grant", m_role }), 0);
        QVERIFY(!may(QStringLiteral("change_history"), QStringLiteral("delete")));
        // Reveals and the record of prints and exports are kept whole like the history.
        for (const char* kept : { "sensitive_reveal", "processing_log" }) {
            QVERIFY2(may(QLatin1String(kept), QStringLiteral("insert")), kept);
            QVERIFY2(!may(QLatin1String(kept), QStringLiteral("delete")), kept);
            QVERIFY2(!may(QLatin1String(kept), QStringLiteral("update")), kept);
        }

        QCOMPARE(makedb(folder, { "--grant", m_role, "--print" }, &output), 0);
        // Compares literal text, so it fixes the list to these two tables in this order, with
        // select and insert and nothing more.
        QVERIFY2(output.contains(
                     QStringLiteral("grant select, insert on table \"processing_log\", \"sensitive_reveal\" to \"%1\"")
                         .arg(m_role)),
            qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("insert on table \"change_history\"")), qPrintable(output));
        // A semicolon ends each statement, and [^;]* cannot cross one. The select, the table and
        // the role must therefore stand in the same grant, wherever the table is in the list.
        QVERIFY2(output.contains(QRegularExpression(
                     QStringLiteral("grant select on table [^;]*\"change_history\"[^;]* to \"%1\"").arg(m_role))),
            qPrintable(output));
    }

    // No clerk can sign a checkpoint for a history he rewrote: the owner signs on the server,
    // the clerks read the checkpoint and check the history against it.
    void onlyTheOwnerSignsTheHistorysCheckpoints()
    {
        TestProgramFolder folder;
        usePasswordFile(true);
        ScriptedMessages messages;
        std::unique_ptr<AppContext> context = startAsClerk(folder);
        QVERIFY2(context, qPrintable(messages.lastText()));
        Database& clerk = context->db();
        // Both the question and the attempt are tested, so the refusal does not rest on the
        // program asking canSign first.
        QVERIFY(!ChangeCheckpoints::canSign(clerk));
        QVERIFY_THROWS_EXCEPTION(DbError, ChangeCheckpoints::make(clerk));

        QString output;
        QCOMPARE(makedb(folder, { "--checkpoint" }, &output), 0);
        QVERIFY2(output.contains(QStringLiteral("signed a checkpoint of the change history")), qPrintable(output));
        // Read through the clerk's connection, as are the signature check and the proof below:
        // verifying must work with the clerk's rights, although signing does not.
        std::optional<ChangeCheckpoint> signedByOwner = ChangeCheckpoints::newest(clerk);
        QVERIFY(signedByOwner);
        QVERIFY(signedByOwner->signatureHolds());
        // With the secret key a clerk could sign by hand, outside the program, so reading it must
        // be refused as well.
        QVERIFY_THROWS_EXCEPTION(
            DbError, clerk.scalar(QStringLiteral("select secret_key from change_signing order by id limit 1")));
        const ChangeProofResult result = ChangeProof::against(clerk, *signedByOwner);
        QVERIFY2(result.holds(), qPrintable(result.message()));
    }

    // Names that must be stopped before they become part of a statement.
    void badRoleNamesAreRefused_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("statement spliced in") << "x; drop table baseinfo";
        QTest::newRow("quote") << "clerk\"; drop table baseinfo; --";
        QTest::newRow("upper case") << "Clerk";
        QTest::newRow("leading digit") << "1clerk";
        QTest::newRow("space") << "hr clerk";
        QTest::newRow("chinese") << "人事";
        // PostgreSQL reserves names beginning with pg_ for its own roles.
        QTest::newRow("reserved prefix") << "pg_monitor";
        // In a grant, public is not a role but stands for everyone, so the rights would go to all
        // accounts of the server.
        QTest::newRow("everyone") << "public";
        QTest::newRow("empty") << "";
        // PostgreSQL keeps 63 bytes of a name and cuts the rest, so a name of 64 would silently
        // mean another role than the one typed.
        QTest::newRow("64 characters") << QString(64, QLatin1Char('a'));
    }

    // Checks the refusal at three levels: the name test itself, the grant called directly, and the
    // tool with its message to the user.
    void badRoleNamesAreRefused()
    {
        QFETCH(QString, role);
        QVERIFY(!ServerGrant::isRoleName(role));
        TestProgramFolder folder;
        QVERIFY_THROWS_EXCEPTION(DbError, ServerGrant::grant(folder.db(), role));
        QString output;
        // Any failure gives a nonzero result, so the message is checked next to show that it was
        // the name that was refused.
        QVERIFY(makedb(folder, { "--grant", role }, &output) != 0);
        QVERIFY2(output.contains(QStringLiteral("不能用作程序的数据库账号名")), qPrintable(output));
        // Two of the names carry a drop of baseinfo; the table still being there shows that no
        // part of the name was run.
        QVERIFY(SchemaUpgrade::hasTable(folder.db(), QStringLiteral("baseinfo")));
    }

    // Accounts that would not be limited by the grant, or do not exist, are refused by name.
    void accountsThatWouldNotBeLimitedAreRefused()
    {
        TestProgramFolder folder;
        // The owner already holds every right on its own tables, so a grant could not limit it.
        // The other name is well formed and simply has no role behind it.
        const QString owner = folder.db().scalar(QStringLiteral("select current_user::text")).toString();
        for (const QString& role : { owner, QStringLiteral("no_such_clerk") }) {
            QString output;
            QVERIFY(makedb(folder, { "--grant", role }, &output) != 0);
            QVERIFY2(output.contains(role), qPrintable(output));
        }
        // The counterpart to the refused names: lower case letters, underscores and a digit that
        // is not the first character are accepted.
        QVERIFY(ServerGrant::isRoleName(QStringLiteral("hr_clerk_2")));
    }

    // An archive of another version than the program's is refused on the clerks' account with
    // what to do; the owner's upgrade brings an older one up to date.
    void otherVersionsAreRefused()
    {
        TestProgramFolder folder;
        usePasswordFile(true);
        // Grants and switches the account without startAsClerk, because the starts that follow are
        // expected to fail.
        ServerGrant::grant(folder.db(), m_role);
        connectAsClerk(folder);
        const int current = SchemaUpgrade::version();
        // Sets the archive's version as the owner, then tries a start as the clerk, which must
        // give no context and a message with the expected text. The messages are new for each
        // call, so the last text belongs to this start.
        auto startWith = [&](int version, const QString& expected) {
            folder.db().execute(QStringLiteral("update schema_version set version=?"), { version });
            ScriptedMessages messages;
            DialogScript windows;
            QVERIFY(!openProgramDatabase(ProgramFolder(folder.path())));
            QVERIFY2(messages.lastText().contains(expected), qPrintable(messages.lastText()));
            QVERIFY(messages.lastText().contains(QStringLiteral("系统管理员")));
        };
        // With a current version of 12, for example, the archive is first marked 13 and then 11.
        // The older one comes last because the upgrade below starts from it.
        startWith(current + 1, QStringLiteral("较新版本"));
        startWith(current - 1, QStringLiteral("makedb"));
        // The clerk's refused start must not have upgraded the archive itself.
        QCOMPARE(SchemaUpgrade::storedVersion(folder.db()), current - 1); // nothing changed
        QString output;
        QCOMPARE(makedb(folder, { "--upgrade" }, &output), 0);
        QCOMPARE(SchemaUpgrade::storedVersion(folder.db()), current);
        ScriptedMessages messages;
        QVERIFY2(openProgramDatabase(ProgramFolder(folder.path())), qPrintable(messages.lastText()));
    }

    // The number of entries is also the number of password windows expected.
    void passwordIsAskedAtStart_data()
    {
        QTest::addColumn<QStringList>("typed"); // one entry per window; "<Esc>" closes it
        QTest::addColumn<bool>("opens");
        QTest::newRow("right") << QStringList { m_password } << true;
        QTest::newRow("wrong, then right") << QStringList { "guess", m_password } << true;
        QTest::newRow("escape") << QStringList { "<Esc>" } << false;
        QTest::newRow("wrong, then escape") << QStringList { "guess", "<Esc>" } << false;
    }

    // Starts the program without a stored password and plays the user's typing, one window at a
    // time.
    void passwordIsAskedAtStart()
    {
        QFETCH(QStringList, typed);
        QFETCH(bool, opens);
        TestProgramFolder folder;
        ServerGrant::grant(folder.db(), m_role);
        connectAsClerk(folder);
        // Needed even in a fresh folder, as PGPASSFILE may still point to the filled file of an
        // earlier test.
        usePasswordFile(false);
        DialogScript windows;
        ScriptedMessages messages;
        // Counts the windows opened so far. For "guess" and then the right password, the first
        // window sees 0 and no refusal text, the second sees 1 and the refusal text, and the final
        // count of 2 matches the two entries.
        int asked = 0;
        windows.on(QStringLiteral("TfrmServerPassword"), [&](QDialog& dialog) {
            // isVisible() is false for a label whose window is not shown, so the dialog is shown
            // before the label is checked.
            dialog.show();
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("PasswordEdt"));
            auto* refused = dialog.findChild<QLabel*>(QStringLiteral("RefusedLbl"));
            // The checks return without a value when they fail, which this handler cannot do
            // because it returns the dialog's result; the inner function takes that return.
            [&] {
                QVERIFY(field && refused);
                QCOMPARE(field->echoMode(), QLineEdit::Password);
                // A refused password is not offered again in the next window.
                QCOMPARE(field->text(), QString());
                QCOMPARE(refused->isVisible(), asked > 0); // the earlier password was refused
            }();
            // value() gives an empty string past the end of the list, so an unexpected extra
            // window does not crash the test; the count after the start reports it.
            const QString keys = typed.value(asked++);
            if (keys == QLatin1String("<Esc>")) {
                QTest::keyClick(field, Qt::Key_Escape);
            } else {
                QTest::keyClicks(field, keys);
                QTest::keyClick(field, Qt::Key_Return);
            }
            return dialog.result();
        });
        std::unique_ptr<AppContext> context = openProgramDatabase(ProgramFolder(folder.path()));
        QCOMPARE(asked, typed.size());
        QCOMPARE(bool(context), opens);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.lastText())); // Escape ends quietly
        if (context)
            QCOMPARE(context->db().scalar(QStringLiteral("select current_user::text")).toString(), m_role);
        // Kept nowhere: neither in the settings nor in the connection's address.
        QFile settings(ProgramFolder(folder.path()).settingsFile());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(!settings.readAll().contains(m_password.toUtf8()));
        if (context) {
            QVERIFY(context->db().server().password.isEmpty());
            QVERIFY(context->settings().server.password.isEmpty());
        }
    }

    // The last column is what must come back from the name. In the last row the operator is 30
    // characters of three UTF-8 bytes each, 90 bytes in all, so it cannot fit whole into 63;
    // exactly 7 characters return, none of them cut in half.
    void connectionNamesCarryComputerAndOperator_data()
    {
        QTest::addColumn<QString>("computer");
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<QString>("keptOperator");
        QTest::newRow("plain") << "PC-01"
                               << "张三"
                               << "张三";
        QTest::newRow("not logged in") << "PC-01"
                                       << ""
                                       << "";
        QTest::newRow("slash and percent") << "pc/1 100%"
                                           << "O'Brien/x"
                                           << "O'Brien/x";
        QTest::newRow("long operator cut at a character")
            << "office-computer-with-a-long-name" << QString(30, QChar(0x9648)) << QString(7, QChar(0x9648));
    }

    // Writes computer and operator into a connection name and reads them back.
    void connectionNamesCarryComputerAndOperator()
    {
        QFETCH(QString, computer);
        QFETCH(QString, operatorName);
        QFETCH(QString, keptOperator);
        const QString name = ConnectedClerks::applicationName(computer, operatorName);
        // PostgreSQL cuts an application name after 63 bytes. The name must be kept within that by
        // the program, or the cut could fall in the middle of an encoded character.
        QVERIFY2(name.toUtf8().size() <= 63, qPrintable(name));
        for (QChar c : name)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() < 0x7f, qPrintable(name)); // the server keeps ASCII only
        std::optional<ConnectedClerks::Clerk> clerk = ConnectedClerks::fromApplicationName(name);
        QVERIFY(clerk);
        QCOMPARE(clerk->operatorName, keptOperator);
        // The computer's name may come back shortened to make room, so only its beginning is
        // compared.
        QVERIFY(computer.startsWith(clerk->computer));
        // Other tools connect to the server too, and their names must not be read as clerks.
        QVERIFY(!ConnectedClerks::fromApplicationName(QStringLiteral("psql")));
    }

    // The refusal of the file's own services names whoever else is connected.
    void refusalNamesTheOtherClerks()
    {
        TestProgramFolder folder;
        ConnectedClerks::announce(folder.db(), QStringLiteral("管理员"));
        // The own connection has announced itself and still must not be listed.
        QCOMPARE(ConnectedClerks::others(folder.db()), QList<ConnectedClerks::Clerk>());
        {
            auto other = Database::openServer(folder.db().server());
            ConnectedClerks::announce(*other, QStringLiteral("张三"));
            // This computer's name as the connection carries it (cut when long).
            const ConnectedClerks::Clerk expected = *ConnectedClerks::fromApplicationName(
                ConnectedClerks::applicationName(QSysInfo::machineHostName(), QStringLiteral("张三")));
            // Compared with a name that went through the same encoding, because this computer's
            // own name may be too long to come back whole.
            QCOMPARE(ConnectedClerks::others(folder.db()), QList<ConnectedClerks::Clerk> { expected });
            // Compaction is for archives kept as a file, so on the server it must end in an error.
            // The message gives the reason and names the other clerk with the computer in
            // brackets.
            try {
                DatabaseMaintenance::compact(folder.db());
                QFAIL("compaction ran on a server");
            } catch (const DbError& error) {
                QVERIFY2(error.message().contains(QStringLiteral("不能在本机压缩和修复")), qPrintable(error.message()));
                QVERIFY2(error.message().contains(QStringLiteral("张三（%1）").arg(expected.computer)),
                    qPrintable(error.message()));
            }
        }
        // Gone with its connection (the server may take a moment to forget it).
        QTRY_COMPARE(ConnectedClerks::others(folder.db()), QList<ConnectedClerks::Clerk>());
        // Asked again once the other connection is gone: the message must no longer name that
        // clerk, so the list is made anew at each refusal.
        try {
            DatabaseMaintenance::compact(folder.db());
        } catch (const DbError& error) {
            QVERIFY2(!error.message().contains(QStringLiteral("张三")), qPrintable(error.message()));
        }
    }
};

// The main window and the password dialog are widgets, so this test needs the full application
// object and not the one without a GUI.
QTEST_MAIN(TestServerRole)
#include "tst_serverrole.moc"
