/*
 * Checks that a computer working on a server archive offers no backup, restore or key work on a
 * local file, and says why. For each test, init() makes a fresh program folder and puts a known
 * text where the local archive would be; cleanup() then compares it and looks for backups, so the
 * tests themselves need not. ScriptedMessages and DialogScript record messages and windows, which
 * lets a test prove that nothing appeared. They must exist before the window or command they
 * watch.
 */
#include "db/Database.h"
#include "main/ui/TfrmMain.h"
#include "maintenance/ui/ArchiveKeyPage.h"
#include "maintenance/ui/Tfrmqitacanshu.h"
#include "settings/ArchiveKeyStore.h"
#include "settings/ProgramFolder.h"
#include "support/DialogScript.h"
#include "support/LoggedInStart.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QtTest>

// On a server archive the work on the archive file is unavailable before any dialog, with its
// reason, and the local file a clerk's computer may still hold is never touched. Runs on the
// test server only.
class TestServerFileOnly : public QObject {
    Q_OBJECT

    const QByteArray m_localBytes = QByteArrayLiteral("the local archive of before, not in use");
    // Made anew by init() and dropped by cleanup(), so the helpers below may be called only
    // between the two.
    std::unique_ptr<TestProgramFolder> m_folder;

    // A missing file gives "<missing>" and not an empty array, so a deleted file fails the
    // comparison and the failure output says what happened.
    QByteArray localFile() const
    {
        QFile file(ProgramFolder(m_folder->path()).databaseFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The list is also empty when the backup folder was never made, which is just as good a sign
    // that no backup was written.
    QStringList backups() const
    {
        return QDir(ProgramFolder(m_folder->path()).defaultBackupFolder()).entryList(QDir::Files);
    }

private slots:
    // Fails where the restore tests skip: a run without the server would prove nothing. After a
    // failure here QtTest runs none of the test functions.
    void initTestCase()
    {
        QVERIFY2(TestServer::enabled(), "runs on the test server only (tst_serverfileonly_server)");
    }

    void init()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        // Written after the folder object is complete, over the path the program would use for a
        // local archive. The text is no database, and any write to it shows up in cleanup().
        QFile local(ProgramFolder(m_folder->path()).databaseFile());
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write(m_localBytes);
        // The exit backup is on, as delivered.
        m_folder->db().execute(QStringLiteral("update baseset set IsExit=1"));
    }

    void cleanup()
    {
        // Runs after every test and every data row, so each command is checked on its own for
        // having left the file alone.
        QCOMPARE(localFile(), m_localBytes);
        QVERIFY(backups().isEmpty());
        m_folder.reset();
    }

    void commands_are_disabled_with_their_reason_and_say_it_once_when_run_data()
    {
        QTest::addColumn<QString>("id");
        for (const char* id : { "databuckup", "datarestore", "datacomp", "datastart" })
            QTest::newRow(id) << QString::fromLatin1(id);
    }

    void commands_are_disabled_with_their_reason_and_say_it_once_when_run()
    {
        QFETCH(QString, id);
        ScriptedMessages messages;
        DialogScript windows;
        TfrmMain window(loggedIn());
        window.show();
        // Lets the event loop run until the start is finished; the state of the actions is read
        // only after that.
        QTRY_VERIFY(window.startupDone());
        const QString reason = QStringLiteral("这台电脑打开的是数据库服务器上的档案");
        int actions = 0;
        for (QAction* action : window.findChildren<QAction*>()) {
            // A command can have two actions, one under its plain name and one for the tool bar:
            // "databuckup" and "tool_databuckup". Both have to be disabled and carry the reason.
            if (action->objectName() != id && action->objectName() != QStringLiteral("tool_") + id)
                continue;
            ++actions;
            QVERIFY(!action->isEnabled());
            QVERIFY2(action->toolTip().contains(reason), qPrintable(action->toolTip()));
        }
        // If no action had matched, the loop would have checked nothing and still passed.
        QVERIFY(actions > 0);

        // Run all the same (as a shortcut would): one message, no window, no question.
        window.runCommand(id);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, MessageKind::Information);
        QVERIFY2(messages.lastText().contains(reason), qPrintable(messages.lastText()));
        QVERIFY2(windows.opened().isEmpty(), qPrintable(windows.opened().join(',')));
    }

    void the_key_page_the_parameters_and_the_recovery_sheet_reminder_stay_quiet()
    {
        ScriptedMessages messages;
        DialogScript windows;
        // The reminder is made due on purpose. Only then does the silence that follows show that
        // the server archive holds it back.
        ArchiveKeyStore(ProgramFolder(m_folder->path()).settingsFile()).setRecoverySheetDue(true);
        ArchiveKeyPage::remindIfDue(nullptr);
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(windows.opened().isEmpty());

        // The parameters' exit backup and backup folder are the file's too.
        Tfrmqitacanshu parameters;
        for (const char* name : { "Check1Box", "PathBtn", "DataPathEdt" }) {
            auto* widget = parameters.findChild<QWidget*>(QString::fromLatin1(name));
            // The pointer is tested first, so a renamed or missing widget fails with its name and
            // does not end the program.
            QVERIFY2(widget && !widget->isEnabled(), name);
            QVERIFY(widget->toolTip().contains(QStringLiteral("不能在本机备份数据")));
        }

        ArchiveKeyPage page;
        for (const char* name : { "PrintKeyBtn", "ChangeKeyBtn" }) {
            auto* button = page.findChild<QPushButton*>(QString::fromLatin1(name));
            QVERIFY(button);
            QVERIFY(!button->isEnabled());
            QVERIFY(button->toolTip().contains(QStringLiteral("不能在本机打印密钥恢复单或更换密钥")));
        }
    }

    void leaving_asks_only_whether_to_leave()
    {
        ScriptedMessages messages;
        TfrmMain window(loggedIn());
        window.show();
        QTRY_VERIFY(window.startupDone());
        // Queued only after the start, so the yes is still there for the question that close()
        // asks.
        messages.answerNext(true);
        window.close();
        // The exit backup was switched on in init(). A single question therefore shows that
        // leaving brought up neither a backup nor a word about one.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, MessageKind::Question);
    }
};

QTEST_MAIN(TestServerFileOnly)
#include "tst_serverfileonly.moc"
