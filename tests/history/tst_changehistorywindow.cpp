/*
 * Drives the history window as a user reaches it: from the main menu, from a person's record
 * window, and through its own search and check buttons. Each test seeds people without recording
 * that, then makes recorded edits through the record store, so the lines expected are exactly
 * those edits. Scripted dialogs and messages stand in for the user and keep what was shown for
 * comparison.
 */
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "history/ui/Tfrmbgjl.h"
#include "main/ui/TfrmMain.h"
#include "records/RecordStore.h"
#include "records/ui/TfrmBaseedit.h"
#include "settings/AppContext.h"
#include "support/DialogScript.h"
#include "support/LoggedInStart.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString kRefusal = QStringLiteral("对不起，您没有这个权限！");

// Adds two people and one contract, and returns the id of 1001. The pause keeps these writes out
// of the history, so tests can count from zero.
qint64 seed(Database& db)
{
    ChangePause pause(db);
    db.execute(QStringLiteral("insert into baseinfo (BID, Name, Sex, Department, sflz) "
                              "values ('1001', '张三', '男', '办公室', 0)"));
    // Read at once, because the inserts that follow would replace the last id.
    qint64 id = db.lastInsertId();
    db.execute(
        QStringLiteral("insert into ldht (BID, StartDate, EndDate) values ('1001', '2025-01-01', '2027-12-31')"));
    db.execute(QStringLiteral("insert into baseinfo (BID, Name, Sex, Department, sflz) "
                              "values ('1002', '李四', '女', '办公室', 0)"));
    return id;
}

void edit(Database& db, qint64 id, const QString& column, const QString& value)
{
    PersonnelRecord record = RecordStore::load(db, id);
    // The number is taken before the new value is set. When BID itself is edited, from 1001 to
    // 1009, the update still receives 1001, the number the stored rows carry.
    QString number = record.text(QStringLiteral("BID"));
    record.setValue(column, value);
    RecordStore::update(db, record, number);
}

void withoutRight(Database& db)
{
    db.execute(QStringLiteral("update operator set biangeng=0 where username='管理员'"));
}

// Reads one column of the direct children only; deeper levels need a call on the child itself.
QStringList texts(QTreeWidgetItem* item, int column)
{
    QStringList result;
    for (int i = 0; i < item->childCount(); ++i)
        result << item->child(i)->text(column);
    return result;
}

} // namespace

class TestChangeHistoryWindow : public QObject {
    Q_OBJECT

private slots:
    void the_right_guards_the_window_from_the_menu_and_the_record_window()
    {
        TestProgramFolder folder;
        qint64 id = seed(folder.db());
        ScriptedMessages messages;
        DialogScript script;
        TfrmMain window(loggedIn());
        window.show();
        // Runs the event loop until startup has finished, so that the command is not sent to a
        // half-started window.
        QTRY_VERIFY(window.startupDone());

        window.runCommand(QStringLiteral("biangeng"));
        QCOMPARE(script.opened(), QStringList { QStringLiteral("Tfrmbgjl") });

        // The right is withdrawn while the main window stays open, so the refusal below shows that
        // it is checked at each command and not just at login.
        withoutRight(folder.db());
        window.runCommand(QStringLiteral("biangeng"));
        QCOMPARE(messages.lastText(), kRefusal);
        // Still the one dialog from the first command: the refusal came instead of the window, not
        // after it.
        QCOMPARE(script.opened().size(), 1);

        TfrmBaseedit record({ id }, 0);
        QToolButton* history = record.findChild<QToolButton*>(QStringLiteral("HistoryBtn"));
        QVERIFY(history);
        // Without this the refusal from the menu would still be the last text, and the next check
        // would pass even if the button did nothing.
        messages.clear();
        history->click();
        QCOMPARE(messages.lastText(), kRefusal);
        QCOMPARE(script.opened().size(), 1);
    }

    void the_record_window_opens_the_persons_history()
    {
        TestProgramFolder folder;
        qint64 id = seed(folder.db());
        edit(folder.db(), id, QStringLiteral("Department"), QStringLiteral("财务科"));
        DialogScript script;
        QStringList lines;
        // The handler reads the tree while the dialog is open, as it is gone once the click
        // returns. Column 5 gives the person's number and column 7 the change, joined as "1001
        // 部门：办公室 → 财务科".
        script.on(QStringLiteral("Tfrmbgjl"), [&](QDialog& dialog) {
            auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("HistoryTree"));
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                lines << tree->topLevelItem(i)->text(5) + QLatin1Char(' ') + texts(tree->topLevelItem(i), 7).join(',');
            return int(QDialog::Rejected);
        });
        TfrmBaseedit record({ id }, 0);
        record.findChild<QToolButton*>(QStringLiteral("HistoryBtn"))->click();
        QCOMPARE(lines, QStringList { QStringLiteral("1001 部门：办公室 → 财务科") });
    }

    void a_clerk_finds_who_moved_a_person_to_another_department()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        qint64 id = seed(db);
        edit(db, id, QStringLiteral("Department"), QStringLiteral("财务科"));
        // The second person was inserted next into the same table, hence id + 1. This edit gives
        // the search something to leave out.
        edit(db, id + 1, QStringLiteral("Department"), QStringLiteral("后勤科"));
        ScriptedMessages messages;
        Tfrmbgjl window;
        window.show();
        QTreeWidget* tree = window.tree();
        QCOMPARE(tree->topLevelItemCount(), 2);

        auto* person = window.findChild<QLineEdit*>(QStringLiteral("PersonEdt"));
        person->setFocus();
        QTest::keyClicks(person, QStringLiteral("1001"));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("SearchBtn")), Qt::LeftButton);
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* line = tree->topLevelItem(0);
        QCOMPARE(line->text(1), QStringLiteral("管理员"));
        // An edit through the record store reads 档案修改, not the 人员档案修改 that an entry without a kind
        // of its own gets from its table.
        QCOMPARE(line->text(3), QStringLiteral("档案修改"));
        QCOMPARE(line->text(6), QStringLiteral("张三"));
        QCOMPARE(texts(line, 7), QStringList { QStringLiteral("部门：办公室 → 财务科") });
        // The time depends on the clock, so only its format is checked.
        QVERIFY(QDateTime::fromString(line->text(0), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
        QVERIFY(messages.shown().isEmpty());
    }

    void a_cascade_is_one_line_that_expands()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        qint64 id = seed(db);
        // Changing the number also changes the contract that refers to it: two changes from one
        // edit. 1002 is untouched.
        edit(db, id, QStringLiteral("BID"), QStringLiteral("1009"));
        Tfrmbgjl window;
        QTreeWidget* tree = window.tree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* line = tree->topLevelItem(0);
        QCOMPARE(line->text(7), QStringLiteral("共 2 条变更"));
        // The children of a line with several changes are filled in on expanding, so they can be
        // read only after expandItem. A line with one change has its fields below it from the
        // start.
        QCOMPARE(line->childCount(), 0);
        tree->expandItem(line);
        QCOMPARE(texts(line, 4), (QStringList { QStringLiteral("劳动合同"), QStringLiteral("人员档案") }));
        // The second child is the person's own record, listed after the contract; its field is
        // present without expanding it as well.
        QCOMPARE(texts(line->child(1), 7), QStringList { QStringLiteral("编号：1001 → 1009") });
    }

    void the_check_button_reports_an_intact_chain()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        qint64 id = seed(db);
        edit(db, id, QStringLiteral("Department"), QStringLiteral("财务科"));
        ScriptedMessages messages;
        Tfrmbgjl window;
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("CheckBtn")), Qt::LeftButton);
        // The count is 1 because the seed was paused and only the edit was recorded.
        QCOMPARE(messages.lastText(), QStringLiteral("变更记录完整，共 1 条，未发现改动。"));
    }
};

QTEST_MAIN(TestChangeHistoryWindow)
#include "tst_changehistorywindow.moc"
