/*
 * Writes to a server archive through a second connection and waits for the change to appear in
 * windows that were opened on the first. The main grid is tied to the change notices by an
 * ArchiveFollower, while the sub-record list finds them through the program-wide ChangeNotices
 * pointer. The waiting checks keep the event loop running for up to a second, which lets notices
 * arrive while the test polls.
 */
#include "db/ChangeNotices.h"
#include "db/Database.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "main/ui/ArchiveFollower.h"
#include "main/ui/MainStatusBar.h"
#include "main/ui/TfrmMain.h"
#include "subrecords/ContractModule.h"
#include "subrecords/ui/SubrecordListWindow.h"
#include "support/ListModuleDriver.h"
#include "support/LoggedInStart.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QScrollBar>
#include <QTableView>
#include <QtTest>

// Two programs on one server archive: what one registers appears in the other's windows
// without 刷新. Runs on the test server only.
class TestServerFollow : public QObject {
    Q_OBJECT

    static QString currentBID(TfrmMain& window)
    {
        return window.model().value(window.grid()->view()->currentIndex().row(), QStringLiteral("BID")).toString();
    }

    // Fetches the remaining rows first, because rowCount covers only what the model has loaded so
    // far.
    static QStringList listed(TfrmMain& window)
    {
        window.model().fetchAll();
        QStringList numbers;
        for (int row = 0; row < window.model().rowCount(); ++row)
            numbers << window.model().value(row, QStringLiteral("BID")).toString();
        return numbers;
    }

private slots:
    // When this check fails, Qt Test runs none of the test functions below.
    void initTestCase()
    {
        QVERIFY2(TestServer::enabled(), "runs on the test server only (tst_serverfollow_server)");
    }

    // A registration and a deletion by the other program show within a second; the clerk's
    // current row and the scroll stay where they were.
    void mainGridFollowsTheOtherProgram()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        // Numbers go up in tens and are padded to four digits: 0010 for the first, 0310 for the
        // 31st, 0600 for the last. The gaps leave room for a new number such as 0005.
        for (int i = 1; i <= 60; ++i)
            ListModuleDriver::addStaff(folder.db(), QStringLiteral("%1").arg(i * 10, 4, 10, QLatin1Char('0')),
                QStringLiteral("员工%1").arg(i));
        // Declared before the window and therefore destroyed after it, as the follower between
        // them uses both.
        ChangeNotices notices(folder.db());
        TfrmMain window(loggedIn());
        new ArchiveFollower(notices, window);
        window.show();
        QTRY_VERIFY(window.startupDone());
        QTableView* view = window.grid()->view();
        view->setCurrentIndex(window.model().index(30, 1));
        view->verticalScrollBar()->setValue(20);
        // Read back instead of assuming 20, since the scroll bar limits a value to its range.
        const int scroll = view->verticalScrollBar()->value();
        QCOMPARE(currentBID(window), QStringLiteral("0310"));

        auto other = Database::openServer(folder.db().server());
        // 0005 sorts before all sixty numbers. In a list ordered by number it pushes the clerk's
        // row from index 30 to 31, so keeping the row index alone would select somebody else.
        ListModuleDriver::addStaff(*other, QStringLiteral("0005"), QStringLiteral("新来的"));
        QTRY_VERIFY_WITH_TIMEOUT(listed(window).contains(QStringLiteral("0005")), 1000);
        // Checked without further waiting: the count, 60 + 1, has to be up to date as soon as the
        // new row is listed.
        QCOMPARE(window.panels()->panelText(2), QStringLiteral("人数61人"));
        QCOMPARE(currentBID(window), QStringLiteral("0310"));
        QCOMPARE(view->verticalScrollBar()->value(), scroll);

        // This time the deleted record is the clerk's current row itself, and the count returns to
        // 60.
        other->execute(QStringLiteral("delete from baseinfo where BID='0310'"));
        QTRY_VERIFY_WITH_TIMEOUT(!listed(window).contains(QStringLiteral("0310")), 1000);
        QCOMPARE(window.panels()->panelText(2), QStringLiteral("人数60人"));
        QVERIFY(messages.shown().isEmpty());
    }

    // An open list of sub-records reads its rows again when another program adds one.
    void openListFollowsTheOtherProgram()
    {
        TestProgramFolder folder;
        ListModuleDriver::addStaff(folder.db(), QStringLiteral("0001"), QStringLiteral("张三"));
        ChangeNotices notices(folder.db());
        // The window below is not handed any notices object, so the program-wide one is set before
        // it is built.
        ChangeNotices::setProgram(&notices);
        SubrecordListWindow window(ContractModule::descriptor());
        window.show();
        // The list starts empty, so the row found later can only have come from the other
        // connection's insert.
        QCOMPARE(ListModuleDriver::column(window, QStringLiteral("ldht.BID")), QStringList());
        auto other = Database::openServer(folder.db().server());
        other->execute(QStringLiteral("insert into ldht (BID, StartDate, EndDate) values ('0001', ?, ?)"),
            { QStringLiteral("2024-01-01"), QStringLiteral("2026-12-31") });
        QTRY_COMPARE_WITH_TIMEOUT(
            ListModuleDriver::column(window, QStringLiteral("ldht.BID")), QStringList { QStringLiteral("0001") }, 1000);
        ChangeNotices::setProgram(nullptr);
    }
};

QTEST_MAIN(TestServerFollow)
#include "tst_serverfollow.moc"
