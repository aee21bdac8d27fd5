/*
 * Runs commands from the main window's table by id and checks which window each one opens, first
 * with the operator's right and then without it. Every data row pairs a command id with a window
 * name, and one test body serves them all. The scripted dialogs and messages record what happened,
 * and both records run on across the two calls of a test.
 */
#include "access/Rights.h"
#include "db/Database.h"
#include "main/ui/MainCommands.h"
#include "support/DialogScript.h"
#include "support/ScriptedMessages.h"
#include "support/StaffListStandIn.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

namespace {

// Runs one command of the main window's table on a stand-in of its list.
void runCommand(Database& db, const QString& id)
{
    StaffListStandIn list(db);
    for (const MainCommand& command : MainCommands::table(MainWindowActions {})) {
        if (command.id == id) {
            MainCommands::run(command, list);
            return;
        }
    }
    // QFAIL returns from this function only: the test is marked as failed, but the calling slot
    // goes on to its next check.
    QFAIL(qPrintable("no command " + id));
}

} // namespace

class ModuleCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // The id is looked up in the command table and also used as a column name of the operator
    // table, so its spelling must fit both. It need not resemble the window's name, as pexun and
    // Tfrmpeixun show.
    void list_modules_open_from_their_command_behind_their_right_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::newRow("certificates") << "zhengjian"
                                      << "Tfrmzhengjian";
        QTest::newRow("training") << "pexun"
                                  << "Tfrmpeixun";
        QTest::newRow("posts") << "gangwei"
                               << "Tfrmgangwei";
        QTest::newRow("work injuries") << "gongshang"
                                       << "Tfrmgongshang";
        QTest::newRow("address book") << "tongxunlu"
                                      << "TfrmTXL";
        QTest::newRow("daily notes") << "richangjishi"
                                     << "TfrmRCJS";
    }

    void list_modules_open_from_their_command_behind_their_right()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        TestProgramFolder folder;
        ScriptedMessages messages;
        DialogScript script;
        // Answers the window with Rejected, so the command returns without anyone at the screen.
        script.on(window, [](QDialog&) { return int(QDialog::Rejected); });
        runCommand(folder.db(), command);
        QCOMPARE(script.opened(), QStringList { window });
        QCOMPARE(messages.shown().size(), 0);

        // The command's id is also the operator's right for it.
        folder.db().execute(QStringLiteral("update operator set %1=0 where username='管理员'").arg(command));
        runCommand(folder.db(), command);
        // The list still holds the single entry from the first run, which proves that the second
        // run opened nothing.
        QCOMPARE(script.opened(), QStringList { window });
        QCOMPARE(messages.lastText(), kNoRightMessage);
    }
};

QTEST_MAIN(ModuleCommandsTest)
#include "tst_modulecommands.moc"
