/*
 * Checks that an operator's account and his login role on the PostgreSQL server change together,
 * and that the role can do no more than his rights allow. A typical case makes a program folder,
 * notes its database for the later clean-up, installs the login script and then acts through two
 * kinds of connection: the archive owner's, which prepares and inspects, and the operator's own,
 * which is put to the test. Roles belong to the whole server and outlive the folder's database, so
 * the recorded names drive the removal at the end. Further cases go through the login window at
 * program start and the makedb command.
 */
#include "access/OperatorAccounts.h"
#include "access/PasswordHash.h"
#include "access/ui/OperatorLoginDialog.h"
#include "app/ui/StartUp.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/OperatorLogins.h"
#include "db/ServerPasswordNeeded.h"
#include "settings/ProgramFolder.h"
#include "support/DialogScript.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

// Operators sign in to the server as login roles of their own, made, changed and dropped only
// through the archive's narrow server function. Runs on the test server only.
class TestOperatorLogins : public QObject {
    Q_OBJECT

    QStringList m_databases; // whose roles are removed at the end

    // The folder's archive set up for operators' own logins, as the admin command does it.
    // The test server asks a password only of members of password_clerks.
    static void setUp(TestProgramFolder& folder)
    {
        // The script has to run first because the grant below names the archive's clerks role.
        // Roles are shared by all databases of the server, so password_clerks may exist already
        // from another case; PostgreSQL has no "create role if not exists", hence the check in the
        // block.
        Database& db = folder.db();
        db.executeScript(OperatorLogins::setUpScript(db));
        db.executeScript(
            QStringLiteral("do $$ begin if not exists (select 1 from pg_roles where rolname='password_clerks') "
                           "then create role password_clerks nologin; end if; end $$;"
                           "grant password_clerks to %1;")
                .arg(OperatorLogins::clerksRole(db.server().database)));
    }

    // The role name depends on the database as well as the operator, so equal operator names in
    // two archives get separate roles.
    static QString role(Database& db, const QString& name)
    {
        return OperatorLogins::roleName(db.server().database, name);
    }

    static bool roleExists(Database& db, const QString& role)
    {
        // An exact comparison, so the full role name is needed, as role() gives it.
        return db.scalar(QStringLiteral("select count(*) from pg_roles where rolname=?"), { role }).toInt() > 0;
    }

    // A connection as the operator's own role, with the password he types.
    static std::unique_ptr<Database> signIn(Database& db, const QString& name, const QString& password)
    {
        // Works on a copy of the owner's address, changing the user and password and keeping the
        // rest. The password file points to a path that should not exist, so no stored password
        // can stand in for the one given, and a connection proves that the server took it. A
        // refused sign-in throws DbError.
        ServerAddress address = db.server();
        address.user = role(db, name);
        address.password = password;
        address.passwordFile = QStringLiteral("/nonexistent/pgpass");
        return Database::openServer(address);
    }

    // Any DbError counts as a refusal, whatever its cause. The cases therefore pair it with a
    // sign-in that works, so that an unreachable server cannot pass for a wrong password. A
    // connection that does open is closed at once, as nobody keeps it.
    static bool refusedSignIn(Database& db, const QString& name, const QString& password)
    {
        try {
            signIn(db, name, password);
        } catch (const DbError&) {
            return true;
        }
        return false;
    }

    static QString verifierOf(Database& db, const QString& role)
    {
        // pg_authid is readable by superusers only, so this needs the owner's connection and not
        // an operator's. The result is what the server stores in place of the password.
        return db.scalar(QStringLiteral("select rolpassword::text from pg_authid where rolname=?"), { role })
            .toString();
    }

    static QString serverLog()
    {
        // The log is expected beside the test server's root certificate. An unreadable file gives
        // an empty text, in which no password would be found either, so callers must first look
        // for something that has to be there.
        QFile log(QFileInfo(qEnvironmentVariable("CHENGCHUAN_TEST_PG_ROOT_CERT")).dir().filePath("server.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // The statement as the operator's connection; empty when it ran, else the server's refusal.
    static QString refusal(Database& as, const QString& sql, std::initializer_list<QVariant> values = {})
    {
        try {
            as.execute(sql, values);
        } catch (const DbError& error) {
            // An empty result means "allowed", so a refusal without a message is given a word of
            // its own.
            return error.message().isEmpty() ? QStringLiteral("refused") : error.message();
        }
        return {};
    }

    // The folder's program signs its operators in to the server, as joining such an archive
    // leaves the settings: no password and no password file anywhere.
    static void signInAsOperators(TestProgramFolder& folder)
    {
        // The settings object writes its changes when it goes out of scope, so they are on disk
        // before the caller opens the program. The environment variable holds for the whole
        // process and is not reset afterwards.
        QSettings ini(ProgramFolder(folder.path()).settingsFile(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("server/sign_in"), QStringLiteral("operator"));
        ini.remove(QStringLiteral("server/password_file"));
        qputenv("PGPASSFILE", "/nonexistent/pgpass");
    }

    // The login window at start: types the name, then the passwords until it decides.
    static DialogScript::Step typeLogin(const QString& name, const QStringList& passwords)
    {
        // Name and passwords are captured by value because the step runs later, when the window
        // opens and this function has long returned.
        return [name, passwords](QDialog& dialog) {
            saveScreenshot(dialog, QStringLiteral("server-login.png"));
            dialog.findChild<QComboBox*>(QStringLiteral("UserCmb"))->setCurrentText(name);
            for (const QString& password : passwords) {
                dialog.findChild<QLineEdit*>(QStringLiteral("PasswordEdt"))->setText(password);
                dialog.findChild<QPushButton*>(QStringLiteral("SureBtn"))->click();
                // The outcome stays Cancelled as long as the window asks again; any other value
                // means it has decided and no more is typed. With four passwords of which the
                // first three are wrong, the fourth is not entered. The cast is valid because the
                // step is registered for the login window alone.
                if (static_cast<OperatorLoginDialog&>(dialog).outcome() != LoginOutcome::Cancelled)
                    break;
            }
            return dialog.result();
        };
    }

    // Keeps the database's name rather than the folder, which is gone by the time the roles are
    // removed. Called before the first role is made, so that a case failing half-way is still
    // cleaned up.
    void remember(TestProgramFolder& folder)
    {
        m_databases << folder.db().server().database;
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip all the cases, so none of them runs against the file
        // engine, which has no roles.
        QVERIFY2(TestServer::enabled(), "runs on the test server only (tst_operatorlogins_server)");
        PasswordHash::setStrength(PasswordHash::Strength::Minimum);
    }

    // Connects to the server's postgres database, because dropping roles does not need the
    // archives they were made for. An error ends the clean-up quietly and does not fail the run.
    void cleanupTestCase()
    {
        try {
            auto admin = Database::openServer(TestServer::address(QStringLiteral("postgres")));
            for (const QString& database : m_databases) {
                // Two conditions keep other roles out: the name must begin with the database's
                // name and _op_, and end in _op_ with 16 hexadecimal digits. starts_with takes the
                // underscores literally, where like would read them as wildcards.
                Statement roles
                    = admin->prepare(QStringLiteral("select rolname::text from pg_roles where "
                                                    "starts_with(rolname, ?) and rolname ~ '_op_[0-9a-f]{16}$'"));
                // Placeholders are numbered from 1, while the columns read below are numbered from
                // 0.
                roles.bind(1, database + QStringLiteral("_op_"));
                // The names are read to the end before the first drop, so the list is not still
                // being fetched while its roles disappear.
                QStringList names;
                while (roles.next())
                    names << roles.text(0);
                for (const QString& name : names)
                    admin->execute(QStringLiteral("drop role if exists \"%1\"").arg(name));
            }
        } catch (const DbError&) {
        }
    }

    // Added, given a new password and deleted in 操作员管理: the role follows each step, and
    // the password never reaches the server's statement log in clear.
    void operator_role_follows_the_account()
    {
        TestProgramFolder folder;
        remember(folder);
        setUp(folder);
        Database& db = folder.db();
        // Holds for this connection, through which the account changes below are made. Their
        // statements then reach the log, where a password in clear would be seen.
        db.execute(QStringLiteral("set log_statement = 'all'"));
        const QString name = QStringLiteral("张三");
        const QString first = QStringLiteral("Erst-Passwort-7");
        const QString second = QStringLiteral("Zweit-Passwort-8");

        OperatorAccounts::add(db, name, first);
        QVERIFY(roleExists(db, role(db, name)));
        // The prefix marks a salted verifier, so the server holds no readable password for the
        // role.
        QVERIFY(verifierOf(db, role(db, name)).startsWith(QLatin1String("SCRAM-SHA-256$")));
        QVERIFY(signIn(db, name, first));
        // The second password fails now and works after the change, while the first goes the other
        // way. Together they show that the change replaced the password rather than adding one.
        QVERIFY(refusedSignIn(db, name, second));
        QCOMPARE(
            signIn(db, name, first)->scalar(QStringLiteral("select current_user::text")).toString(), role(db, name));

        OperatorAccounts::setPassword(db, name, second);
        QVERIFY(refusedSignIn(db, name, first));
        QVERIFY(signIn(db, name, second));

        // Deleting the account must take the role along; otherwise the former operator could still
        // sign in to the server directly.
        OperatorAccounts::remove(db, name);
        QVERIFY(!roleExists(db, role(db, name)));
        QVERIFY(refusedSignIn(db, name, second));

        const QString log = serverLog();
        // Must come before the two checks for absence: it proves that the log was readable and
        // that the login function's calls are in it. The log is shared by the whole server, so the
        // two passwords are texts that no other case here uses.
        QVERIFY2(log.contains(QLatin1String("chengchuan_operator_login")), "the statements were logged");
        QVERIFY(!log.contains(first));
        QVERIFY(!log.contains(second));
    }

    // An operator without 添加或删除操作员 who adds one past the program's own check: the
    // server refuses the role, and his new operator row goes with it.
    void refused_role_leaves_no_operator()
    {
        TestProgramFolder folder;
        remember(folder);
        setUp(folder);
        Database& db = folder.db();
        OperatorAccounts::add(db, QStringLiteral("王五"), QStringLiteral("clerk-pw-1"));
        // The new operator signs in without having been given the right to add or delete
        // operators, and stays connected as himself for the attempts below.
        auto clerk = signIn(db, QStringLiteral("王五"), QStringLiteral("clerk-pw-1"));

        // Adding an operator writes a row and makes a role. When the server refuses the role, the
        // row must not remain, or there would be an account nobody can sign in with.
        QVERIFY_THROWS_EXCEPTION(
            DbError, OperatorAccounts::add(*clerk, QStringLiteral("李四"), QStringLiteral("pw-1")));
        // Asked through the owner's connection, so the answer does not depend on what the clerk
        // may see.
        QVERIFY(!OperatorAccounts::exists(db, QStringLiteral("李四")));
        QVERIFY(!roleExists(db, role(db, QStringLiteral("李四"))));
        // Deleting is refused in the same way, and the administrator's row has to survive the
        // attempt.
        QVERIFY_THROWS_EXCEPTION(DbError, OperatorAccounts::remove(*clerk, QStringLiteral("管理员")));
        QVERIFY(OperatorAccounts::exists(db, QStringLiteral("管理员")));
    }

    void narrow_function_refuses_what_it_does_not_do_data()
    {
        QTest::addColumn<bool>("withRight");
        // Whether the acting operator holds the right to add and delete operators.
        QTest::addColumn<QString>("sql");
        // LOGINS, CLERKS, OTHER and SELF are replaced by real role names, so the rows can be
        // written before any database exists.
        QTest::addColumn<QString>("argument"); // the third value; "VERIFIER": a real verifier
        QTest::addColumn<QString>("target"); // "OTHER": the other operator's role, "SELF": his own
        QTest::addColumn<bool>("allowed");

        // A row that calls the function carries its action after a slash. "…(?, ?, ?)/drop" is
        // split into the statement and "drop", then bound as action, target and argument. Rows
        // without a slash run as they stand.
        const QString login = QStringLiteral("select chengchuan_operator_login(?, ?, ?)");
        // Role names outside the archive's pattern, for anyone.
        QTest::newRow("create the owner's name") << true << login + "/create"
                                                 << "VERIFIER"
                                                 << "postgres" << false;
        QTest::newRow("password of a role outside the pattern") << true << login + "/password"
                                                                << "VERIFIER"
                                                                << "password_clerks" << false;
        // The other operator's role name with an x appended: a check that looks only at the
        // beginning of the name would let it through.
        QTest::newRow("pattern with a suffix") << true << login + "/password"
                                               << "VERIFIER"
                                               << "OTHERx" << false;
        QTest::newRow("drop a role outside the pattern") << true << login + "/drop"
                                                         << ""
                                                         << "password_clerks" << false;
        // Groups outside the archive's.
        QTest::newRow("grant a server group") << true << login + "/grant"
                                              << "pg_read_all_data"
                                              << "SELF" << false;
        // Membership in the manager role would hand an operator that role's powers over other
        // roles, so it is refused even to one who holds the right.
        QTest::newRow("grant the role manager") << true << login + "/grant"
                                                << "LOGINS"
                                                << "SELF" << false;
        // A login role can be granted like a group in PostgreSQL, and its member could then act as
        // the other operator.
        QTest::newRow("grant another operator's login") << true << login + "/grant"
                                                        << "OTHER"
                                                        << "SELF" << false;
        // The archive's own group is the one grant expected to work; the same call without the
        // right fails further down.
        QTest::newRow("grant the archive's group") << true << login + "/grant"
                                                   << "CLERKS"
                                                   << "OTHER" << true;
        // Passwords only as verifiers.
        QTest::newRow("password in clear") << true << login + "/password"
                                           << "plain-pw"
                                           << "SELF" << false;
        QTest::newRow("unknown action") << true << login + "/superuser"
                                        << ""
                                        << "SELF" << false;
        // Another operator's account needs 添加或删除操作员; his own password does not.
        QTest::newRow("other's password without the right") << false << login + "/password"
                                                            << "VERIFIER"
                                                            << "OTHER" << false;
        // This and its neighbours vary one thing at a time: another's password with and without
        // the right, then one's own without it. Only another's password needs the right.
        QTest::newRow("other's password with the right") << true << login + "/password"
                                                         << "VERIFIER"
                                                         << "OTHER" << true;
        QTest::newRow("own password without the right") << false << login + "/password"
                                                        << "VERIFIER"
                                                        << "SELF" << true;
        QTest::newRow("grant without the right") << false << login + "/grant"
                                                 << "CLERKS"
                                                 << "OTHER" << false;
        // The other operator still has his row here, and even the right does not allow dropping
        // the role of someone with an account.
        QTest::newRow("drop a current operator's role") << true << login + "/drop"
                                                        << ""
                                                        << "OTHER" << false;
        QTest::newRow("drop himself") << true << login + "/drop"
                                      << ""
                                      << "SELF" << false;
        // Past the function, the role may make and change no role itself.
        QTest::newRow("create role directly") << true << "create role t_intruder login"
                                              << ""
                                              << "" << false;
        QTest::newRow("alter another role directly") << true << "alter role OTHER password 'x'"
                                                     << ""
                                                     << "" << false;
        QTest::newRow("grant himself a group directly") << true << "grant CLERKS to SELF"
                                                        << ""
                                                        << "" << false;
        // The operators' password data is for nobody to read; the rest of the rows is.
        QTest::newRow("read the operators' hashes") << true << "select userpass from operator"
                                                    << ""
                                                    << "" << false;
        // The star includes userpass, and PostgreSQL refuses the whole statement when one of its
        // columns may not be read.
        QTest::newRow("read every column") << true << "select * from operator"
                                           << ""
                                           << "" << false;
        // Naming permitted columns works without any right, so the program can still list
        // operators and their rights.
        QTest::newRow("read the operators' names and rights") << false << "select username, addordeloper from operator"
                                                              << ""
                                                              << "" << true;
    }

    void narrow_function_refuses_what_it_does_not_do()
    {
        QFETCH(bool, withRight);
        QFETCH(QString, sql);
        QFETCH(QString, argument);
        QFETCH(QString, target);
        QFETCH(bool, allowed);

        TestProgramFolder folder;
        remember(folder);
        setUp(folder);
        Database& db = folder.db();
        const QString clerk = QStringLiteral("王五");
        const QString other = QStringLiteral("赵六");
        OperatorAccounts::add(db, clerk, QStringLiteral("clerk-pw-1"));
        OperatorAccounts::add(db, other, QStringLiteral("other-pw-1"));
        // Set by the owner before the clerk signs in, so each row starts from a known right, 1 or
        // 0, whatever add() writes by default.
        db.execute(QStringLiteral("update operator set addordeloper=? where username=?"), { withRight ? 1 : 0, clerk });
        const QString database = db.server().database;
        // Takes its text by value because replace changes it in place. The search minds case, so
        // the upper-case words are filled in while lower-case names such as password_clerks stay
        // as they are.
        auto named = [&](QString text) {
            return text.replace(QLatin1String("OTHER"), role(db, other))
                .replace(QLatin1String("SELF"), role(db, clerk))
                .replace(QLatin1String("CLERKS"), OperatorLogins::clerksRole(database))
                .replace(QLatin1String("LOGINS"), OperatorLogins::managerRole(database));
        };
        // Taken from a working role, so it is well formed, and a refusal in a VERIFIER row comes
        // from the target or the missing right and not from the argument.
        const QString verifier = verifierOf(db, role(db, other));
        // The statement under test runs on this connection; the owner's db only prepares and
        // checks.
        auto as = signIn(db, clerk, QStringLiteral("clerk-pw-1"));

        QString why;
        // Returns -1 when there is no slash, which sends the statement down the direct path.
        const qsizetype slash = sql.indexOf(QLatin1Char('/'));
        if (slash > 0) {
            const QString value = argument == QLatin1String("VERIFIER") ? verifier : named(argument);
            why = refusal(*as, sql.left(slash), { sql.mid(slash + 1), named(target), value });
        } else {
            why = refusal(*as, named(sql));
        }
        // Holds in both directions: an allowed row must give no refusal, a forbidden one must give
        // some. On a mismatch the server's own words are printed.
        QVERIFY2(why.isEmpty() == allowed, qPrintable(why));
        // Asked after every row, though one row tries to create it: a role left behind would show
        // here even if the refusal had looked right.
        QVERIFY(!roleExists(db, QStringLiteral("t_intruder")));
    }

    void sign_in_at_start_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("passwords");
        // Removes the server role and leaves the operator's row, so account and login no longer
        // match.
        QTest::addColumn<bool>("dropRole");
        QTest::addColumn<bool>("opens");
        // The exact messages in order, which also fixes how many tries were counted.
        QTest::addColumn<QStringList>("messages");
        const QString wrong = QStringLiteral("密码错误，请重新输入！");
        const QString tooMany = QStringLiteral("对不起，错误密码连续输入超过三次！");
        QTest::newRow("right password") << "张三" << QStringList { "zs-pass-1" } << false << true << QStringList {};
        QTest::newRow("wrong, then right")
            << "张三" << QStringList { "zs-pass-x", "zs-pass-1" } << false << true << QStringList { wrong };
        // The fourth password is the right one, so the case would open the program if the window
        // allowed one try more than three.
        QTest::newRow("three wrong end the program") << "张三" << QStringList { "a", "b", "c", "zs-pass-1" } << false
                                                     << false << QStringList { wrong, wrong, tooMany };
        // A blank entry counts as a wrong try and brings the usual message; the window stays open
        // for the next.
        QTest::newRow("blank password") << "张三" << QStringList { "", "zs-pass-1" } << false << true
                                        << QStringList { wrong };
        // The messages are the same as for a wrong password, so the window does not tell which
        // operator names exist.
        QTest::newRow("unknown operator") << "无此人" << QStringList { "zs-pass-1", "x", "y" } << false << false
                                          << QStringList { wrong, wrong, tooMany };
        // The password fits the account as it was made, but without the role the server turns it
        // down three times. The operator's row alone does not open the program.
        QTest::newRow("dropped role") << "张三" << QStringList { "zs-pass-1", "zs-pass-1", "zs-pass-1" } << true
                                      << false << QStringList { wrong, wrong, tooMany };
    }

    // On a computer that keeps no password, the login window's name and password sign in to
    // the server as the operator's role; the program then works as that role.
    void sign_in_at_start()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, passwords);
        QFETCH(bool, dropRole);
        QFETCH(bool, opens);
        QFETCH(QStringList, messages);

        TestProgramFolder folder;
        remember(folder);
        setUp(folder);
        Database& db = folder.db();
        OperatorAccounts::add(db, QStringLiteral("张三"), QStringLiteral("zs-pass-1"));
        // Dropped directly on the server, past OperatorAccounts::remove, which would delete the
        // row too.
        if (dropRole)
            db.execute(QStringLiteral("drop role \"%1\"").arg(role(db, QStringLiteral("张三"))));
        // Comes after the accounts are made, since the owner's connection in db is already open
        // and does not need the settings changed here.
        signInAsOperators(folder);
        DialogScript windows;
        // The script and the message catcher must be in place before the program opens, because
        // the login window and its messages come up inside that call.
        windows.on(QStringLiteral("Tfrmlogin"), typeLogin(name, passwords));
        ScriptedMessages messagesShown;

        std::unique_ptr<AppContext> context = openProgramDatabase(ProgramFolder(folder.path()));

        // One window for all tries: a wrong password is asked again in the same window and does
        // not open a second.
        QCOMPARE(windows.opened(), QStringList { QStringLiteral("Tfrmlogin") });
        QStringList texts;
        for (const auto& shown : messagesShown.shown())
            texts << shown.text;
        QCOMPARE(texts, messages);
        // The context is empty when no sign-in succeeded, and the checks below need a working one.
        QCOMPARE(bool(context), opens);
        if (!context)
            return;
        // Asks the server itself who is connected, so a program that had quietly gone on as the
        // owner would be caught.
        QCOMPARE(context->db().scalar(QStringLiteral("select current_user::text")).toString(), role(db, name));
        QCOMPARE(context->session().CurrentOperator, name);
        QVERIFY(context->session().SignedInAtStart);
        // The typed password serves the sign-in and must not stay behind in the settings the
        // program goes on using.
        QVERIFY(context->settings().server.password.isEmpty());
        // The operator's row keeps no hash of a password the server checks.
        QVERIFY(db.scalar(QStringLiteral("select userpass from operator where username=?"), { name }).isNull());
        // With no hash in the row there is nothing local to compare with, yet the right password
        // must still be accepted and a wrong one turned down.
        QVERIFY(OperatorAccounts::passwordFits(context->db(), name, QStringLiteral("zs-pass-1")));
        QVERIFY(!OperatorAccounts::passwordFits(context->db(), name, QStringLiteral("zs-pass-2")));
        // Signing in must not leave a password file in the program folder either, since this
        // computer is meant to keep none.
        QVERIFY(!QFileInfo::exists(ProgramFolder(folder.path()).file(QStringLiteral("server.pgpass"))));
    }

    // The admin command's steps: the script, then the first administrator's password from
    // standard input; a password on makedb's command line is refused.
    void makedb_sets_up_logins_and_the_first_administrator()
    {
        TestProgramFolder folder;
        remember(folder);
        // setUp is not called in this case: the command must first be seen to fail on an archive
        // without logins, and then to supply the script itself.
        Database& db = folder.db();
        const ServerAddress server = db.server();
        const QString connection = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 sslrootcert=%5")
                                       .arg(server.host)
                                       .arg(server.port)
                                       .arg(server.database, server.user, server.rootCertificate);
        // Runs the tool with the given standard input and returns its exit code, or -1 if it has
        // not finished within two minutes, in which case the output is left unchanged. Closing the
        // write channel marks the end of the input, so a tool that reads on is not left waiting.
        // Normal output and errors are joined, in that order.
        auto makedb = [&](const QStringList& arguments, const QByteArray& input, QString* output) {
            QProcess process;
            process.start(qEnvironmentVariable("CHENGCHUAN_MAKEDB"), arguments);
            process.write(input);
            process.closeWriteChannel();
            if (!process.waitForFinished(120000))
                return -1;
            *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
            return process.exitCode();
        };
        QString output;
        QVERIFY(makedb({ "--server", connection + " password=secret", "--upgrade" }, {}, &output) != 0);
        QVERIFY2(output.contains(QLatin1String("no password=")), qPrintable(output));

        // Before the script has run, the command has to fail with a reason and not half set up a
        // login.
        QVERIFY(makedb({ "--server", connection, "--operator-password", "管理员" }, "Admin-Pw-1\n", &output) != 0);
        QVERIFY2(output.contains(QLatin1String("not set up")), qPrintable(output));

        // This call prints the script and the next line runs it. As the output includes the error
        // stream, a stray warning would end up in the script as well.
        QCOMPARE(makedb({ "--server", connection, "--operator-logins-script" }, {}, &output), 0);
        db.executeScript(output);
        db.executeScript(OperatorLogins::setUpScript(db)); // a second run changes nothing and fails not
        // Can only follow the script, which makes the clerks role. This is the part of setUp that
        // belongs to the test server's password rule and not to the product's script.
        db.execute(QStringLiteral("grant password_clerks to %1").arg(OperatorLogins::clerksRole(server.database)));
        QCOMPARE(makedb({ "--server", connection, "--operator-password", "管理员" }, "Admin-Pw-1\n", &output), 0);
        // The input ended in a line break and the sign-in uses the password without it, so the
        // line break must not become part of the password.
        QVERIFY(signIn(db, QStringLiteral("管理员"), QStringLiteral("Admin-Pw-1")));
        QVERIFY(OperatorAccounts::passwordFits(db, QStringLiteral("管理员"), QStringLiteral("Admin-Pw-1")));
        // A name without an account is an error; the command does not create the operator.
        QVERIFY(makedb({ "--server", connection, "--operator-password", "无此人" }, "x\n", &output) != 0);
    }

    // The program refuses to work as the archive's owner (here also the server's superuser).
    void program_refuses_the_archive_owner()
    {
        // Neither setUp nor signInAsOperators is called, so the settings still sign in as the
        // account that made the archive. No role is made, and so nothing needs remembering for the
        // clean-up.
        TestProgramFolder folder;
        ScriptedMessages messages;
        // Opening must give no context, and the message has to name the owner as the reason, so
        // that a failure of another kind does not pass.
        QVERIFY(!openProgramDatabase(ProgramFolder(folder.path())));
        QVERIFY2(messages.lastText().contains(QStringLiteral("所有者")), qPrintable(messages.lastText()));
    }
};

// The login window and its widgets need a full application object, unlike tests that work on data
// alone.
QTEST_MAIN(TestOperatorLogins)
#include "tst_operatorlogins.moc"
