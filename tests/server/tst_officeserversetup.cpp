/*
 * Runs the office's server command for real and checks what it leaves behind: exit codes, the
 * printed report, files and their modes, and the roles and rights that real connections meet. One
 * cluster lives from initTestCase to cleanupTestCase. The first test sets up the archive renshi
 * and keeps the output in m_firstOutput; later tests read that output, the secrets and the
 * archive, and cannot do without it. Qt Test calls the slots in the order of their declaration,
 * which this chain needs. Refusals and the upload are tried under other database names.
 */
#include "db/Database.h"
#include "db/DbError.h"
#include "db/OperatorLogins.h"
#include "settings/ServerConnectionFile.h"
#include "support/OfficeServerCluster.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <libpq-fe.h>
#include <sys/stat.h>
#include <unistd.h>

// The office's server command on a cluster of its own in a scratch folder (run as root, as the
// suite is; the server itself runs as the unprivileged postgres user on 127.0.0.1 only).
class TestOfficeServerSetup : public QObject {
    Q_OBJECT

    std::unique_ptr<OfficeServerCluster> m_server;
    QString m_firstOutput; // what the first run printed

    OfficeServerCluster::Run command(const QStringList& extra, const QString& database = QStringLiteral("renshi"))
    {
        return m_server->command(extra, database);
    }
    QString cluster() const
    {
        return m_server->folder();
    }
    QString admin(const QString& file) const
    {
        return m_server->adminFile(file);
    }
    QString secret(const QString& database, const QString& name) const
    {
        return m_server->secret(database, name);
    }
    // Returned by value, so a test may change the user, password or database in its copy to try a
    // connection that must fail.
    ServerAddress clerkAddress(const QString& database)
    {
        return m_server->clerkAddress(database);
    }

    // Gives the permission bits alone: an st_mode of 0100600 becomes 0600. A file that cannot be
    // looked at gives -1, which equals no mode, so a missing file fails the comparison too.
    static int mode(const QString& path)
    {
        struct stat info { };
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    }

    // Lines of the command's report that say it changed something.
    static QStringList changes(const QString& output)
    {
        // Two blanks, one of seven marks in brackets, then the rest of the line. “  [已签发] 服务器证书”
        // is taken; a line marked [未改动] is not. A new mark for a change must be added here, or the
        // check of the second run will not see it.
        static const QRegularExpression changed(
            QStringLiteral("^  \\[(已建立|已签发|已写入|已启动|已重启|已设置|已上传)\\].*$"),
            QRegularExpression::MultilineOption);
        QStringList lines;
        for (auto match = changed.globalMatch(output); match.hasNext();)
            lines << match.next().captured(0);
        return lines;
    }

private slots:
    // Makes the cluster but does not run the command: the first run is itself under test, and the
    // next test does it.
    void initTestCase()
    {
        QVERIFY2(geteuid() == 0, "the server command runs as root: run the suite as root, as CI does");
        QVERIFY(!qEnvironmentVariableIsEmpty("CHENGCHUAN_SERVER_COMMAND"));
        m_server = std::make_unique<OfficeServerCluster>();
    }

    void cleanupTestCase()
    {
        m_server.reset();
    }

    void setup_builds_everything_once_and_a_second_run_changes_nothing()
    {
        const OfficeServerCluster::Run first = command({});
        QVERIFY2(first.exitCode == 0, qPrintable(first.output + first.errors));
        QVERIFY2(first.output.contains(QStringLiteral("[已建立] 一套新档案")), qPrintable(first.output));
        QVERIFY2(first.output.contains(QStringLiteral("[已签发] 服务器证书")), qPrintable(first.output));

        // Both streams are kept, because the later checks for passwords must cover whatever the
        // command printed, on either of them.
        m_firstOutput = first.output + first.errors;

        const OfficeServerCluster::Run second = command({});
        QVERIFY2(second.exitCode == 0, qPrintable(second.output + second.errors));
        QVERIFY2(changes(second.output).isEmpty(), qPrintable(changes(second.output).join('\n')));
        // An empty list of changes would also fit a run that printed nothing, so the second run
        // must say outright that it found the archive.
        QVERIFY2(
            second.output.contains(QStringLiteral("[未改动] 数据库 renshi 里已有档案")), qPrintable(second.output));
    }

    void secrets_are_for_root_alone_and_nowhere_else()
    {
        // 0600 lets the owner read and write and gives group and others nothing. The whole mode is
        // compared, so 0400 would fail as well as 0640.
        for (const QString& file : { admin("ca.key"), admin("renshi.secrets"), admin("renshi.pgpass"),
                 admin("renshi-summary.txt"), cluster() + "/data/chengchuan-server.key" })
            QCOMPARE(mode(file), 0600);
        const QString password = secret(QStringLiteral("renshi"), QStringLiteral("clerk_password"));
        const QString ownerPassword = secret(QStringLiteral("renshi"), QStringLiteral("owner_password"));
        QVERIFY(password.size() >= 20);
        // The clerk's password is typed at the clerks' computers; if the owner's were the same, it
        // would open the owner's account too.
        QVERIFY(ownerPassword.size() >= 20 && ownerPassword != password);
        // The connection file may be handed out: no password in it, and the server's log holds none.
        QFile link(m_server->connectionFile());
        QVERIFY(link.open(QIODevice::ReadOnly));
        const QByteArray text = link.readAll();
        QVERIFY(!text.contains(password.toUtf8()) && !text.contains(ownerPassword.toUtf8()));
        // The summary page is shown, its password line pointing to the file.
        QVERIFY2(m_firstOutput.contains(QStringLiteral("程序账号     renshi_clerk")), qPrintable(m_firstOutput));
        QVERIFY(m_firstOutput.contains(QStringLiteral("程序账号口令 （在摘要文件中：sudo cat ")));
        QVERIFY(!m_firstOutput.contains(password) && !m_firstOutput.contains(ownerPassword));
        QFile log(cluster() + "/server.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        // PostgreSQL can write whole statements to its log, for instance when one fails, so a
        // password sent in clear text while setting up a role could turn up here.
        const QByteArray logged = log.readAll();
        QVERIFY(!logged.contains(password.toUtf8()) && !logged.contains(ownerPassword.toUtf8()));
    }

    // The first administrator signs in as his own role, with the random password kept for root;
    // his role belongs to the archive's group and may make no role itself.
    void the_first_administrator_signs_in_as_his_own_role()
    {
        const QString password = secret(QStringLiteral("renshi"), QStringLiteral("administrator_password"));
        QVERIFY(password.size() >= 20);
        QVERIFY(!m_firstOutput.contains(password));
        QFile log(cluster() + "/server.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(!log.readAll().contains(password.toUtf8()));

        ServerAddress address = clerkAddress(QStringLiteral("renshi"));
        // The clerk's address supplies where the server is; only who signs in is replaced. The
        // database name goes into roleName along with the operator's, and roles belong to the
        // whole cluster, not to one database.
        address.user = OperatorLogins::roleName(QStringLiteral("renshi"), QStringLiteral("管理员"));
        address.password = password;
        std::unique_ptr<Database> db = Database::openServer(address);
        QCOMPARE(db->scalar(QStringLiteral("select current_user::text")).toString(), address.user);
        // Membership and the two missing rights are joined into one truth value for the signed-in
        // role; ::int turns it into 1 or 0, so a single comparison covers all three.
        QCOMPARE(
            db->scalar(QStringLiteral("select (pg_has_role(current_user, 'renshi_clerks', 'member') and not "
                                      "rolcreaterole and not rolsuper)::int from pg_roles where rolname=current_user"))
                .toInt(),
            1);
        // A wrong password waits for its answer: guessing goes slowly.
        QCOMPARE(db->scalar(QStringLiteral("select current_setting('auth_delay.milliseconds', true)")).toString(),
            QStringLiteral("1s"));
        // Built from the right password, so it is sure to differ from it. With the delay of 1s the
        // refusal takes about a second to come back.
        address.password = QStringLiteral("wrong-") + password;
        QVERIFY_THROWS_EXCEPTION(DbError, Database::openServer(address));
    }

    void the_program_account_reads_the_archive_through_the_connection_file_alone()
    {
        std::unique_ptr<Database> db = Database::openServer(clerkAddress(QStringLiteral("renshi")));
        QCOMPARE(db->scalar(QStringLiteral("select current_user::text")).toString(), QStringLiteral("renshi_clerk"));
        QVERIFY(db->scalar(QStringLiteral("select count(*) from operator")).toInt() > 0);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from pg_roles where rolname in ('renshi_owner', "
                                           "'renshi_clerk') and (rolsuper or rolcreaterole)"))
                     .toInt(),
            0);
        // An owner may drop a table or change its columns whatever rights were granted, so the
        // tables must not belong to the account that the clerks' programs use.
        QCOMPARE(db->scalar(QStringLiteral("select tableowner::text from pg_tables where tablename = 'baseinfo'"))
                     .toString(),
            QStringLiteral("renshi_owner"));
        // The collation is chosen when a database is created, so the command has to ask for C,
        // which sorts by byte values, at that moment.
        QCOMPARE(
            db->scalar(QStringLiteral("select datcollate::text from pg_database where datname = 'renshi'")).toString(),
            QStringLiteral("C"));
    }

    // The program's account and the operators' roles reach the archive's database alone.
    void the_archives_accounts_reach_no_other_database()
    {
        ServerAddress address = clerkAddress(QStringLiteral("renshi"));
        // This connection must succeed first: it shows that user and password are good, so the
        // refusals below come from the database name alone.
        QVERIFY(Database::openServer(address));
        // Both databases come with a new PostgreSQL cluster, and by default every role may connect
        // to them, so a refusal has to come from how this cluster was set up.
        for (const QString& other : { QStringLiteral("postgres"), QStringLiteral("template1") }) {
            address.database = other;
            QVERIFY_THROWS_EXCEPTION(DbError, Database::openServer(address));
        }
        // Starts from a new address, as the loop left template1 in the old one.
        address = clerkAddress(QStringLiteral("renshi"));
        address.user = OperatorLogins::roleName(QStringLiteral("renshi"), QStringLiteral("管理员"));
        address.password = secret(QStringLiteral("renshi"), QStringLiteral("administrator_password"));
        address.database = QStringLiteral("postgres");
        QVERIFY_THROWS_EXCEPTION(DbError, Database::openServer(address));
    }

    void plain_and_unknown_connections_are_refused()
    {
        const ServerAddress address = clerkAddress(QStringLiteral("renshi"));
        // libpq is called directly to force sslmode=disable. Account, password and database are
        // right, so the missing encryption is the one thing left to refuse.
        const QByteArray plain = QStringLiteral("host=127.0.0.1 port=%1 dbname=renshi user=renshi_clerk password=%2 "
                                                "sslmode=disable connect_timeout=5")
                                     .arg(m_server->port())
                                     .arg(address.password)
                                     .toUtf8();
        // A failed connection still gives an object, which carries the status and the error text;
        // PQfinish has to free it in that case too.
        PGconn* connection = PQconnectdb(plain.constData());
        QCOMPARE(PQstatus(connection), CONNECTION_BAD);
        QVERIFY(QByteArray(PQerrorMessage(connection)).contains("no encryption"));
        PQfinish(connection);

        ServerAddress wrong = address;
        wrong.password = QStringLiteral("not-the-password");
        QVERIFY_THROWS_EXCEPTION(DbError, Database::openServer(wrong));
    }

    void bad_arguments_are_refused_in_chinese_before_anything_is_done_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("server's own account as owner") << QStringList { "--owner", "postgres" } << "服务器自己的账号";
        QTest::newRow("owner is the clerk") << QStringList { "--owner", "same", "--clerk", "same" } << "同一个";
        QTest::newRow("database name with a quote") << QStringList { "--database", "ren'shi" } << "数据库名";
        QTest::newRow("network without a mask") << QStringList { "--network", "10.0.0.0" } << "办公网络";
        QTest::newRow("name with a blank") << QStringList { "--name", "hr server" } << "服务器名称或地址";
        QTest::newRow("upload of a missing file") << QStringList { "--upload", "/nonexistent/p.mdb" } << "找不到";
        // A misspelt option must be named, not passed over, or the command would go on with a
        // setting the user did not mean.
        QTest::newRow("unknown option") << QStringList { "--databse", "x" } << "不认识的参数";
    }

    void bad_arguments_are_refused_in_chinese_before_anything_is_done()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        // No other test uses the database name refused, so a refused.secrets file could only come
        // from these rows. Its absence shows that the command stopped before it made any secrets.
        const OfficeServerCluster::Run run = command(arguments, QStringLiteral("refused"));
        QVERIFY2(run.exitCode == 1, qPrintable(run.output + run.errors));
        QVERIFY2(run.errors.contains(reason), qPrintable(run.errors));
        QVERIFY(!QFile::exists(admin("refused.secrets")));
    }

    void an_existing_superuser_is_refused_as_owner()
    {
        // The role is made first, because this refusal depends on what the server holds and not on
        // how the argument is written. Roles are shared by the whole cluster, so boss is found
        // whichever database the command is run for.
        QVERIFY(m_server->superuserSql(QStringLiteral("create role boss superuser")));
        const OfficeServerCluster::Run run = command({ "--owner", "boss" }, QStringLiteral("bossed"));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(QStringLiteral("“boss”是超级用户")), qPrintable(run.errors));
    }

    // The key as the recovery sheet prints it: groups of four, upper case, several lines.
    void upload_takes_the_key_as_printed_on_the_recovery_sheet()
    {
        const QString key = QStringLiteral("0123456789abcdef").repeated(4);
        const QString keyFile = m_server->scratch(QStringLiteral("key"));
        QFile plainKey(keyFile);
        QVERIFY(plainKey.open(QIODevice::WriteOnly));
        plainKey.write(key.toUtf8() + '\n');
        // Closed before the next program starts: that is another process, and it must find the
        // whole key in the file.
        plainKey.close();
        QTemporaryDir settingsDir;
        QVERIFY(QFile::copy(QStringLiteral(REPO_DIR "/data/chengchuan.ini"), settingsDir.filePath("chengchuan.ini")));
        const QString archive = m_server->scratch(QStringLiteral("persondata.mdb"));
        // Makes a local archive with the key in its plain form; the upload below has to open it
        // with the same key written differently.
        QCOMPARE(QProcess::execute(qEnvironmentVariable("CHENGCHUAN_MAKEDB"),
                     { settingsDir.filePath("chengchuan.ini"), archive, "--key-file", keyFile }),
            0);

        QString grouped;
        // Takes four digits at a time, in upper case with a blank after each group: 0123 4567 89AB
        // CDEF and so on. The 64 digits become 16 groups, 80 characters in all, so the command
        // must drop the blanks and accept capitals.
        for (int at = 0; at < key.size(); at += 4)
            grouped += key.mid(at, 4).toUpper() + QLatin1Char(' ');
        QFile sheetKey(m_server->scratch(QStringLiteral("sheet-key")));
        QVERIFY(sheetKey.open(QIODevice::WriteOnly));
        sheetKey.write(grouped.toUtf8() + '\n');
        sheetKey.close();

        // The upload gets a database of its own, since an archive already in place would keep it
        // from happening.
        const OfficeServerCluster::Run run
            = command({ "--upload", archive, "--key-file", sheetKey.fileName() }, QStringLiteral("uploaded"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.output + run.errors));
        QVERIFY2(run.output.contains(QStringLiteral("[已上传]")), qPrintable(run.output));
        // The report is not taken at its word: the clerk's account must open the new database and
        // find operators in it.
        std::unique_ptr<Database> db = Database::openServer(clerkAddress(QStringLiteral("uploaded")));
        QVERIFY(db->scalar(QStringLiteral("select count(*) from operator")).toInt() > 0);

        // Again: the archive is there, so nothing is uploaded over it.
        const OfficeServerCluster::Run again
            = command({ "--upload", archive, "--key-file", sheetKey.fileName() }, QStringLiteral("uploaded"));
        // Finding the archive in place is not an error, so the same command line can be repeated
        // and still ends with 0.
        QVERIFY2(again.exitCode == 0, qPrintable(again.output + again.errors));
        QVERIFY2(again.output.contains(QStringLiteral("没有再上传")), qPrintable(again.output));
    }
};

QTEST_MAIN(TestOfficeServerSetup)
#include "tst_officeserversetup.moc"
