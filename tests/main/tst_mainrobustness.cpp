/*
 * Runs the main window and two other windows on a temporary archive in awkward conditions: behind
 * the lock screen, with a second connection holding the file, and after a restore has swapped the
 * file. addStaff fills more than one page and start shows the window and waits until its startup
 * work is done. The lock tests take the second connection's lock only after the windows exist, so
 * the tested action meets it. Failures are read from ScriptedMessages, or from the model's own
 * signal and exception in the footer case.
 */
#include "access/ui/AccessCommands.h"
#include "base/ui/DialogRunner.h"
#include "changes/ui/Tfrmlizhi_history.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "main/ui/NavigationTreeView.h"
#include "main/ui/TfrmMain.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/DatabaseRestore.h"
#include "privacy/SensitiveView.h"
#include "records/StaffReport.h"
#include "settings/LiveDatabase.h"
#include "subrecords/ClassifiableFields.h"
#include "subrecords/ContractModule.h"
#include "subrecords/ui/SubrecordListWindow.h"
#include "support/LoggedInStart.h"
#include "support/ScriptedMessages.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

namespace {

// More staff than one page of the grid, so the list is read further while it is scrolled.
constexpr int kStaff = GridModel::kPageSize + 44;

// Inserts kStaff rows that differ only in their number, all in one transaction. The number is
// padded to four digits, 7 becoming "0007", so text order and numeric order agree.
void addStaff(Database& db, const QString& name, const QByteArray& photo)
{
    Transaction transaction(db);
    for (int i = 1; i <= kStaff; ++i) {
        StaffRow(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), name)
            .set("Department", QStringLiteral("销售部"))
            .set("Photo", photo)
            .set("P_Type", QStringLiteral("jpg"))
            .set("sflz", 0)
            .addTo(db);
    }
    transaction.commit();
}

// Waits for startupDone because the first page is read during startup. A time-out leaves only this
// helper: the test is marked failed, but its body carries on after the call.
void start(TfrmMain& window)
{
    window.resize(1000, 600);
    window.show();
    QTRY_VERIFY(window.startupDone());
}

// Reads only the rows already loaded, since rowCount() is the loaded count and nothing here
// fetches. A start at or past that count gives an empty list.
QStringList names(GridModel& model, int from)
{
    QStringList all;
    for (int row = from; row < model.rowCount(); ++row)
        all << model.value(row, QStringLiteral("Name")).toString();
    return all;
}

// A second copy of the program holding the write lock: reads of ours wait for the busy
// timeout (shortened here) and then fail with the engine's "database is locked".
struct SecondCopyWriting {
    explicit SecondCopyWriting(TestProgramFolder& folder)
        : other(Database::open(folder.context().folder().databaseFile(), folder.context().settings().databaseKey))
    {
        // Set on the program's own connection, and before the lock is taken, so that each blocked
        // read gives up after 50 ms.
        folder.db().scalar(QStringLiteral("pragma busy_timeout=50"));
        // Exclusive, so readers are kept out as well as writers; a plain begin would take no lock
        // until its first statement.
        other->execute(QStringLiteral("begin exclusive"));
    }
    // Ends the transaction but keeps the connection, so the lock can be taken again with another
    // "begin exclusive", as the footer case does.
    void release()
    {
        other->execute(QStringLiteral("rollback"));
    }
    std::unique_ptr<Database> other;
};

} // namespace

// Every test builds its own program folder before its windows, so the windows are destroyed first.
// The DialogRunner handler is set outside the test object and has to be taken off again by the
// test that set it.
class MainRobustnessTest : public QObject {
    Q_OBJECT

private slots:
    // The handler takes the place of the dialog's own event loop: it shows the lock screen, raises
    // the main window behind it, unlocks and returns the result. What it sees goes into flags
    // checked afterwards, because QVERIFY returns without a value and cannot stand in a lambda
    // that returns int.
    void while_locked_only_the_lock_screen_shows_even_when_a_second_copy_starts()
    {
        TestProgramFolder folder;
        addStaff(folder.db(), QStringLiteral("张三"), {});
        ScriptedMessages messages;
        TfrmMain window(loggedIn());
        start(window);
        // A modeless window of the main window's (as the birthday list is).
        QWidget birthdays(&window, Qt::Window);
        birthdays.show();
        bool mainHiddenAfterRaise = false;
        bool lockScreenShownAfterRaise = false;
        bool birthdaysHiddenWhileLocked = false;
        DialogRunner::setHandler([&](QDialog& dialog) {
            // Read before the dialog is shown: the birthday window must already be gone when the
            // lock screen is about to open.
            birthdaysHiddenWhileLocked = !birthdays.isVisible();
            // Modality has to be set before show(); on a visible window the change has no effect.
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            // What the first copy does when a second copy is started from the menu.
            window.bringToFront();
            // Lets anything the raise has queued run first, so a main window that appears late is
            // caught too.
            QCoreApplication::processEvents();
            mainHiddenAfterRaise = !window.isVisible();
            lockScreenShownAfterRaise = dialog.isVisible();
            dialog.findChild<QLineEdit*>(QStringLiteral("EdtPass"))->setText(QStringLiteral("123"));
            dialog.findChild<QPushButton*>(QStringLiteral("SureBtn"))->click();
            return dialog.result();
        });

        window.runCommand(QStringLiteral("likai"));
        // The handler refers to locals of this test, so it is removed before they go out of scope.
        DialogRunner::setHandler(nullptr);

        QVERIFY(mainHiddenAfterRaise);
        QVERIFY(lockScreenShownAfterRaise);
        QVERIFY(birthdaysHiddenWhileLocked);
        QVERIFY(window.isVisible());
        QVERIFY(birthdays.isVisible());
        // The counterpart to the locked case: once unlocked, the same call does bring back a
        // hidden window.
        window.hide();
        window.bringToFront();
        QVERIFY(window.isVisible());
    }

    void a_locked_database_is_reported_not_thrown_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("scrolling to the end reads more rows") << "scroll";
        QTest::newRow("a title click sorts all rows") << "sort";
        QTest::newRow("the footer counts the rows") << "footer";
        QTest::newRow("a command checks the operator's right") << "right";
    }

    // Each action meets the lock in a different read. The window's actions must end in an error
    // message naming the lock, the footer in a signal, and afterwards the list must be readable
    // again.
    void a_locked_database_is_reported_not_thrown()
    {
        if (TestServer::enabled())
            QSKIP("a second program holding the archive file's lock; a server's writers wait for each other");
        QFETCH(QString, action);
        TestProgramFolder folder;
        addStaff(folder.db(), QStringLiteral("张三"), {});
        ScriptedMessages messages;
        TfrmMain window(loggedIn());
        start(window);
        GridModel& model = window.model();
        QTableView* view = window.grid()->view();
        // Exactly one page is loaded and 44 rows are still unread, so scrolling to the end has to
        // go to the database.
        QCOMPARE(model.rowCount(), GridModel::kPageSize);
        SecondCopyWriting writer(folder);

        if (action == QLatin1String("scroll")) {
            view->scrollToBottom();
        } else if (action == QLatin1String("sort")) {
            // The section position is taken in viewport coordinates, so the click lands five
            // pixels inside the Name title even if the header is scrolled.
            QHeaderView* header = view->horizontalHeader();
            int column = model.columnOf(QStringLiteral("Name"));
            QTest::mouseClick(
                header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(column) + 5, 5));
        } else if (action == QLatin1String("footer")) {
            // A list read again while the lock is taken between its first page and its count.
            GridModel fresh(folder.db());
            fresh.setColumns(model.columns());
            fresh.setFooter({ { QStringLiteral("Name"), GridFooterCell::Kind::Count, {} } });
            // setSource reads the first page, so the lock is lifted for it and taken again before
            // the footer is counted.
            writer.release();
            fresh.setSource(model.source());
            writer.other->execute(QStringLiteral("begin exclusive"));
            // Attached after setSource, so only the failure of the count is recorded.
            QSignalSpy failed(&fresh, &GridModel::readFailed);
            // The footer swallows the error: it gives an empty text, emits readFailed once and
            // stops paging. fetchAll, which a caller asks for directly, throws instead.
            QCOMPARE(fresh.footerText(model.columnOf(QStringLiteral("Name"))), QString());
            QCOMPARE(failed.size(), 1);
            QVERIFY(!fresh.canFetchMore());
            QVERIFY_THROWS_EXCEPTION(DbError, fresh.fetchAll());
        } else {
            window.runCommand(QStringLiteral("diaodong"));
        }

        // The footer case used a model no window is connected to, so no message is expected there.
        // The others are polled, since the message may come from a later event.
        if (action != QLatin1String("footer")) {
            QTRY_VERIFY(!messages.shown().isEmpty());
            QCOMPARE(messages.shown().last().kind, MessageKind::Error);
            QVERIFY2(messages.lastText().contains(QStringLiteral("locked")), qPrintable(messages.lastText()));
        }
        // A failed read of the list stops its paging; the other actions do not touch the list.
        const bool listRead = action == QLatin1String("scroll") || action == QLatin1String("sort");
        QCOMPARE(model.canFetchMore(), !listRead);
        // A sort that could not be read must not stay behind as a sort level.
        QCOMPARE(model.sortLevels().size(), size_t(0));

        // The program goes on: once the other copy is done the list reads to its end again.
        writer.release();
        // The refresh must follow the release: a failed read has switched paging off, and only a
        // fresh read of the list turns it on again.
        window.refresh();
        view->scrollToBottom();
        model.fetchAll();
        QCOMPARE(model.rowCount(), kStaff);
    }

    // Windows that check a right themselves, on a click, outside the main command table.
    void a_locked_database_in_a_window_s_own_right_check_is_reported()
    {
        if (TestServer::enabled())
            QSKIP("a second program holding the archive file's lock; a server's writers wait for each other");
        TestProgramFolder folder;
        addStaff(folder.db(), QStringLiteral("张三"), {});
        ScriptedMessages messages;
        // Both windows are built before the lock is taken, so it is the click that runs into it.
        SubrecordListWindow contracts(ContractModule::descriptor());
        Tfrmlizhi_history archive;
        SecondCopyWriting writer(folder);

        // click() runs its handler before returning, so the message is counted without waiting.
        contracts.findChild<QAbstractButton*>(QStringLiteral("AddBtn"))->click();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().last().kind, MessageKind::Error);
        QVERIFY2(messages.lastText().contains(QStringLiteral("locked")), qPrintable(messages.lastText()));

        archive.findChild<QAbstractButton*>(QStringLiteral("DeleteBtn"))->click();
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown().last().kind, MessageKind::Error);
    }

    // The backup is written between two states of the data: it holds the old name, photo and
    // department, and the live file then gets new ones. Whatever shows an old value after the
    // restore was therefore read from the restored file.
    void windows_left_open_read_the_restored_file()
    {
        if (TestServer::enabled())
            QSKIP("a restore replaces the archive file; on a server it is refused (tst_serverarchive_server)");
        TestProgramFolder folder;
        Database& before = folder.db();
        // A top department has pid 0; the second row hangs under it through pid 1, and
        // department_bak joins the parent's name and its own.
        before.execute(QStringLiteral("insert into department_set (id, pid, department, department_bak, haschild) "
                                      "values (1, 0, '销售部', '部门列表/销售部', 1)"));
        before.execute(QStringLiteral("insert into department_set (id, pid, department, department_bak, haschild) "
                                      "values (2, 1, '一组', '销售部/一组', 0)"));
        addStaff(before, QStringLiteral("旧名"), QByteArrayLiteral("old photo"));
        QString backup = QDir(folder.path()).filePath(QStringLiteral("P20260101.mdb"));
        DatabaseBackup::writeTo(before, backup);
        before.execute(QStringLiteral("update baseinfo set Name='新名', Photo='new photo'"));
        before.execute(QStringLiteral("update department_set set department='改名' where id=2"));

        ScriptedMessages messages;
        TfrmMain window(loggedIn());
        start(window);
        ReportData card = StaffReport::rowsById(liveDatabase(), { window.model().rowKey(0) },
            SensitiveView(FieldClasses::delivered(ClassifiableFields::all()), true));
        // The same card gives the new photo here and the old one after the restore, so the picture
        // is read when asked for and not kept in the report.
        QCOMPARE(card.value(0, QStringLiteral("Photo")).toByteArray(), QByteArrayLiteral("new photo"));

        // The reference "before" belongs to the connection this call closes and is not used from
        // here on.
        DatabaseRestore::replaceLive(folder.context(), backup);
        QCoreApplication::processEvents();

        // The grid reads its next page, the tree a department's children and the report its
        // photograph through the restored file, not the connection the restore closed.
        window.grid()->view()->scrollToBottom();
        QCOMPARE(window.model().rowCount(), kStaff);
        // Compares only the 44 rows of the second page; the first page was loaded before the
        // restore.
        QCOMPARE(names(window.model(), GridModel::kPageSize), QStringList(kStaff - GridModel::kPageSize, "旧名"));
        QTreeWidgetItem* sales = window.tree()->findPath({ "澄川市示范单位", "部门", "销售部" });
        QVERIFY(sales);
        // Expanding is what makes the tree read the department's children, here for the first time
        // after the restore.
        sales->setExpanded(true);
        QCOMPARE(sales->childCount(), 1);
        QCOMPARE(sales->child(0)->text(0).trimmed(), QStringLiteral("一组"));
        QCOMPARE(card.value(0, QStringLiteral("Photo")).toByteArray(), QByteArrayLiteral("old photo"));
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.lastText()));
    }
};

QTEST_MAIN(MainRobustnessTest)
#include "tst_mainrobustness.moc"
