/*
 * Drives the join window and the program's start against a real database server, which
 * initTestCase sets up once and the tests then share. A test hands a connection file, untouched or
 * altered by alteredLink, to the window through checked, then reads the window's text and whether
 * its switch button came on. Tests that go on to switch use fresh program folders and look at the
 * settings left there. A right or a server taken away by a test is given back by its end, since
 * later tests rely on both.
 */
#include "app/ui/StartUp.h"
#include "db/Database.h"
#include "db/OperatorLogins.h"
#include "main/ServerJoin.h"
#include "main/ui/TfrmServerJoin.h"
#include "records/RecordStore.h"
#include "settings/AppContext.h"
#include "settings/AppSettings.h"
#include "settings/ProgramFolder.h"
#include "settings/ServerConnectionFile.h"
#include "support/DialogScript.h"
#include "support/OfficeServerCluster.h"
#include "support/ScriptedMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

// Clerks' programs join the archive that the office's server command set up, from the
// connection file alone; every way the connection can fail is named in Chinese.
class TestOfficeServerJoin : public QObject {
    Q_OBJECT

    std::unique_ptr<OfficeServerCluster> m_server;
    QString m_otherRoot; // a root certificate of some other authority

    QString password() const
    {
        return m_server->secret(QStringLiteral("renshi"), QStringLiteral("clerk_password"));
    }

    // A program folder of a fresh installation: the delivered settings and nothing else.
    static std::unique_ptr<QTemporaryDir> newProgramFolder()
    {
        // The folder is deleted together with the returned object, so the caller must keep the
        // pointer for as long as a window or an opened archive uses the path.
        auto dir = std::make_unique<QTemporaryDir>();
        QFile::copy(QStringLiteral(REPO_DIR "/data/chengchuan.ini"), dir->filePath("chengchuan.ini"));
        // Joining rewrites this file, so the copy is made writable whatever the mode of the one in
        // the source tree.
        QFile::setPermissions(dir->filePath("chengchuan.ini"), QFile::ReadOwner | QFile::WriteOwner);
        return dir;
    }

    // The connection file with some of its lines changed.
    QString alteredLink(const QString& name, const QString& key, const QString& value)
    {
        // Starts from the file that belongs to the running server, so that one thing is wrong and
        // the rest still fits. An empty key changes nothing and gives a plain copy under the new
        // name.
        QFile original(m_server->connectionFile());
        if (!original.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(original.readAll());
        if (key == QLatin1String("root")) {
            QFile other(m_otherRoot);
            other.open(QIODevice::ReadOnly);
            // The certificate spans many lines, so it is exchanged as a block: the text before the
            // first BEGIN stays, and the other authority's certificate follows it. value is not
            // used here.
            text = text.left(text.indexOf(QLatin1String("-----BEGIN"))) + QString::fromUtf8(other.readAll());
        } else if (!key.isEmpty()) {
            // With MultilineOption ^ and $ match at every line, so the whole line of that key is
            // replaced: for key port and value 1, port=5432 becomes port=1. A key that the file
            // lacks leaves the text as it was.
            text.replace(QRegularExpression(QStringLiteral("^%1=.*$").arg(key), QRegularExpression::MultilineOption),
                key + QLatin1Char('=') + value);
        }
        const QString path = m_server->scratch(name + QStringLiteral(".cclink"));
        // Leaving the function closes the file and writes it out in full, so the caller can load
        // the path at once.
        QFile altered(path);
        altered.open(QIODevice::WriteOnly | QIODevice::Truncate);
        altered.write(text.toUtf8());
        return path;
    }

    // The join window's answer to 检查连接 with the file and password.
    static QString checked(TfrmServerJoin& window, const QString& link, const QString& typed, bool* switchable)
    {
        // The order is the clerk's: file, password, button. click() runs the connected slots
        // before it returns, so the button's state and the text read after it already belong to
        // this check.
        window.loadFile(link);
        window.findChild<QLineEdit*>(QStringLiteral("PasswordEdt"))->setText(typed);
        window.findChild<QPushButton*>(QStringLiteral("CheckBtn"))->click();
        *switchable = window.findChild<QPushButton*>(QStringLiteral("SureBtn"))->isEnabled();
        return window.resultText();
    }

private slots:
    // If a check fails here, Qt Test runs none of the tests; they may take the server, its archive
    // and the other root for granted.
    void initTestCase()
    {
        QVERIFY2(geteuid() == 0, "the server command runs as root: run the suite as root, as CI does");
        // The certificate names 127.0.0.1 only: "localhost" reaches the server under a name it lacks.
        m_server = std::make_unique<OfficeServerCluster>(QStringLiteral("127.0.0.1"));
        const OfficeServerCluster::Run run = m_server->command();
        QVERIFY2(run.exitCode == 0, qPrintable(run.output + run.errors));
        m_otherRoot = m_server->scratch(QStringLiteral("other-root.crt"));
        // -nodes leaves the key without a passphrase, so openssl does not stop to ask for one.
        // execute returns a negative number if openssl cannot be started, and the comparison with
        // 0 catches that too.
        QCOMPARE(QProcess::execute(QStringLiteral("openssl"),
                     { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=some other root",
                         "-keyout", m_server->scratch("other-root.key"), "-out", m_otherRoot }),
            0);
    }

    void cleanupTestCase()
    {
        m_server.reset();
    }

    // Each row spoils one thing. key and value go to alteredLink, where an empty key leaves the
    // file right so that only the password is wrong; reason is a part of the text the window must
    // show.
    void connection_failures_are_named_in_chinese_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("rightPassword");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nothing listens") << "port"
                                         << "1" << true << "连接不上数据库服务器 127.0.0.1:1";
        QTest::newRow("another authority's root") << "root"
                                                  << "" << true << "证书不受信任";
        QTest::newRow("a name not on the certificate") << "host"
                                                       << "localhost" << true << "服务器证书上的名称与“localhost”不符";
        QTest::newRow("wrong password") << ""
                                        << "" << false << "程序账号“renshi_clerk”的口令不对";
        // The program's account reaches its own database alone: any other name is refused alike.
        QTest::newRow("another database") << "database"
                                          << "renshi_gone" << true << "上的档案“renshi_gone”的权限";
    }

    void connection_failures_are_named_in_chinese()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, rightPassword);
        QFETCH(QString, reason);
        ScriptedMessages messages;
        TfrmServerJoin window(m_server->scratch(QString()));
        bool switchable = true;
        // The row's name gives each row a file of its own: “wrong password” becomes
        // wrong_password.cclink.
        const QString link = alteredLink(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'), key, value);
        const QString shown = checked(window, link, rightPassword ? password() : QStringLiteral("guess"), &switchable);
        QVERIFY2(shown.contains(reason), qPrintable(shown));
        // Naming the reason is not enough: the switch button must be off, and the failure is told
        // inside the window, without a message box.
        QVERIFY(!switchable);
        QVERIFY(messages.shown().isEmpty());
    }

    // Rights taken away by hand are named; the command run again gives them back.
    void revoked_rights_are_named_and_a_second_run_restores_them_data()
    {
        // The first row keeps the account out of the database; the second lets it in but bars one
        // table. The window must tell the two apart.
        QTest::addColumn<QString>("revoke");
        QTest::addColumn<QString>("reason");
        QTest::newRow("connecting") << "revoke connect on database renshi from renshi_clerk"
                                    << "程序账号“renshi_clerk”没有使用服务器";
        QTest::newRow("reading") << "revoke select on baseinfo from renshi_clerk"
                                 << "没有读取档案的权限";
    }

    void revoked_rights_are_named_and_a_second_run_restores_them()
    {
        QFETCH(QString, revoke);
        QFETCH(QString, reason);
        QVERIFY(m_server->superuserSql(revoke, QStringLiteral("renshi")));
        TfrmServerJoin window(m_server->scratch(QString()));
        bool switchable = true;
        QString shown = checked(window, m_server->connectionFile(), password(), &switchable);
        QVERIFY2(shown.contains(reason), qPrintable(shown));
        QVERIFY(!switchable);

        // This run also mends the shared server: without it the next row and the later tests would
        // meet the right still missing.
        const OfficeServerCluster::Run again = m_server->command();
        QVERIFY2(again.exitCode == 0, qPrintable(again.output + again.errors));
        shown = checked(window, m_server->connectionFile(), password(), &switchable);
        QVERIFY2(shown.contains(QStringLiteral("连接成功")), qPrintable(shown));
        QVERIFY(switchable);
    }

    // Enter after the password checks the connection; Enter again switches.
    void enter_checks_and_then_switches()
    {
        ScriptedMessages messages;
        auto folder = newProgramFolder();
        TfrmServerJoin window(folder->path());
        // The window has to be shown for isVisible below to mean anything: it tells that the first
        // Enter checked the connection and did not close the window.
        window.show();
        QVERIFY(window.loadFile(m_server->connectionFile()));
        auto* typed = window.findChild<QLineEdit*>(QStringLiteral("PasswordEdt"));
        QTest::keyClicks(typed, password());
        QTest::keyClick(typed, Qt::Key_Return);
        QVERIFY2(window.resultText().contains(QStringLiteral("连接成功")), qPrintable(window.resultText()));
        QVERIFY(window.isVisible());
        // The settings are read back after this key, because Accepted alone shows that the window
        // closed, not that the join was written.
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(AppSettings::load(folder->filePath("chengchuan.ini")).server.database, QStringLiteral("renshi"));
    }

    void a_file_that_is_no_connection_file_is_refused_with_its_line()
    {
        const QString path = m_server->scratch(QStringLiteral("wrong.cclink"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The key on the third line is misspelt for the test. Lines count from 1, so the message
        // must say 3 and quote the word as it stands.
        file.write("host=hr\nport=5432\ndatabse=renshi\n");
        file.close();
        TfrmServerJoin window(m_server->scratch(QString()));
        QVERIFY(!window.loadFile(path));
        QVERIFY2(window.resultText().contains(QStringLiteral("第 3 行有不认识的项“databse”")),
            qPrintable(window.resultText()));
    }

    // Two fresh installations join through the window with the connection file and the password;
    // what one registers the other counts, and the local files were never made or touched. The
    // program account's password served the check only: each start signs the operator in to
    // the server as himself, and no password is kept on either computer.
    void two_programs_join_through_the_connection_file_and_share_the_archive()
    {
        ScriptedMessages messages;
        auto first = newProgramFolder();
        auto second = newProgramFolder();
        for (QTemporaryDir* folder : { first.get(), second.get() }) {
            TfrmServerJoin window(folder->path());
            bool switchable = false;
            const QString shown = checked(window, m_server->connectionFile(), password(), &switchable);
            QVERIFY2(switchable, qPrintable(shown));
            QVERIFY2(shown.contains(QStringLiteral("现有在职人员")), qPrintable(shown));
            window.findChild<QPushButton*>(QStringLiteral("SureBtn"))->click();
            QCOMPARE(window.result(), int(QDialog::Accepted));
        }
        // 0x0077 covers Qt's permission bits for the group (0x0070) and for others (0x0007).
        // Nothing may be left after the mask; the owner's bits lie outside it and are not
        // compared.
        for (const QString& file : { "chengchuan.ini", "server-root.crt" })
            QCOMPARE(QFile::permissions(first->filePath(file)) & 0x0077, QFileDevice::Permissions());
        for (QTemporaryDir* folder : { first.get(), second.get() }) {
            QVERIFY(!QFile::exists(folder->filePath("server.pgpass")));
            QFile settings(folder->filePath("chengchuan.ini"));
            QVERIFY(settings.open(QIODevice::ReadOnly));
            QVERIFY(!settings.readAll().contains(password().toUtf8()));
        }

        DialogScript windows;
        const QString administrator
            = m_server->secret(QStringLiteral("renshi"), QStringLiteral("administrator_password"));
        // The login dialog opens and closes inside openProgramDatabase, so the test cannot reach
        // it between two of its own lines. The handler must be registered before the first start;
        // it fills in the dialog and hands back its result.
        windows.on(QStringLiteral("Tfrmlogin"), [&](QDialog& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("UserCmb"))->setCurrentText(QStringLiteral("管理员"));
            dialog.findChild<QLineEdit*>(QStringLiteral("PasswordEdt"))->setText(administrator);
            dialog.findChild<QPushButton*>(QStringLiteral("SureBtn"))->click();
            return dialog.result();
        });
        std::unique_ptr<AppContext> one = openProgramDatabase(ProgramFolder(first->path()));
        QVERIFY2(one, qPrintable(messages.lastText()));
        std::unique_ptr<AppContext> two = openProgramDatabase(ProgramFolder(second->path()));
        QVERIFY2(two, qPrintable(messages.lastText()));
        QCOMPARE(ServerJoin::describe(one->settings().server, one->folder().databaseFile()),
            QStringLiteral("服务器档案：127.0.0.1/renshi"));
        QCOMPARE(windows.opened(), QStringList({ QStringLiteral("Tfrmlogin"), QStringLiteral("Tfrmlogin") }));
        // The server itself is asked who is signed in. Were the program account still in use, the
        // answer would be renshi_clerk.
        QCOMPARE(one->db().scalar(QStringLiteral("select current_user::text")).toString(),
            OperatorLogins::roleName(QStringLiteral("renshi"), QStringLiteral("管理员")));
        // Counted on the second program's connection before the first one inserts, so the number
        // of people already there does not matter. The new record sets just BID and Name, and must
        // still be counted under sflz=0.
        const int before = two->db().scalar(QStringLiteral("select count(*) from baseinfo where sflz=0")).toInt();
        one->session().CurrentOperator = QStringLiteral("管理员");
        PersonnelRecord person;
        person.setValue(QStringLiteral("BID"), QStringLiteral("9101"));
        person.setValue(QStringLiteral("Name"), QStringLiteral("林晓"));
        RecordStore::insert(one->db(), person);
        QCOMPARE(two->db().scalar(QStringLiteral("select count(*) from baseinfo where sflz=0")).toInt(), before + 1);
        QCOMPARE(two->db().scalar(QStringLiteral("select Name from baseinfo where BID='9101'")).toString(),
            QStringLiteral("林晓"));
        QVERIFY(!QFile::exists(first->filePath("persondata.mdb")));

        // And back: the next start opens the local file again.
        ServerJoin::leave(ProgramFolder(first->path()));
        QVERIFY(!AppSettings::load(first->filePath("chengchuan.ini")).server.isSet());
        QVERIFY(!QFile::exists(first->filePath("server.pgpass")));
    }

    // The first start offers the server's archive; 否 keeps the local file, 是 opens the join window.
    void the_first_start_offers_to_join()
    {
        ScriptedMessages messages;
        DialogScript windows;
        auto declined = newProgramFolder();
        // The answer is set before the call, because the question is put and answered inside
        // offerServerArchive. false stands for 否, true further down for 是.
        messages.answerNext(false);
        offerServerArchive(ProgramFolder(declined->path()));
        QVERIFY(windows.opened().isEmpty());
        QVERIFY(!AppSettings::load(declined->filePath("chengchuan.ini")).server.isSet());

        auto joined = newProgramFolder();
        windows.on(QStringLiteral("TfrmServerJoin"), [this](QDialog& dialog) {
            // The handler gets a plain QDialog; the cast holds because it is registered for the
            // name TfrmServerJoin alone.
            auto& window = static_cast<TfrmServerJoin&>(dialog);
            bool switchable = false;
            checked(window, m_server->connectionFile(), password(), &switchable);
            window.findChild<QPushButton*>(QStringLiteral("SureBtn"))->click();
            return window.result();
        });
        messages.answerNext(true);
        offerServerArchive(ProgramFolder(joined->path()));
        QCOMPARE(windows.opened(), QStringList { QStringLiteral("TfrmServerJoin") });
        QCOMPARE(AppSettings::load(joined->filePath("chengchuan.ini")).server.database, QStringLiteral("renshi"));
    }

    // At start with the server down: the reason in Chinese with 重试 / 退出; 重试 tries again.
    void a_stopped_server_at_start_offers_retry_or_quit()
    {
        ScriptedMessages messages;
        auto folder = newProgramFolder();
        // Joined without the window and while the server still runs, so that the folder already
        // points to the server when it stops.
        ServerJoin::join(
            ProgramFolder(folder->path()), ServerConnectionFile::read(m_server->connectionFile()), password(), true);
        m_server->stop();
        messages.answerNext(true); // 重试, still down
        messages.answerNext(false); // 退出
        QVERIFY(!openProgramDatabase(ProgramFolder(folder->path())));
        // One message for the first attempt and one for the retry. The second answer ends the
        // attempts, and the null result tells the caller that no archive is open.
        QCOMPARE(messages.shown().size(), 2);
        QVERIFY2(
            messages.lastText().startsWith(QStringLiteral("连接不上数据库服务器 127.0.0.1:%1").arg(m_server->port())),
            qPrintable(messages.lastText()));
        QVERIFY(messages.lastText().contains(QStringLiteral("数据库服务器的原话")));

        QVERIFY(m_server->start());
        messages.clear();
        QVERIFY2(openProgramDatabase(ProgramFolder(folder->path())), qPrintable(messages.lastText()));
    }
};

// The Q_OBJECT class stands in this .cpp, so moc's output for it has to be included here, after
// the class is complete.
QTEST_MAIN(TestOfficeServerJoin)
#include "tst_officeserverjoin.moc"
