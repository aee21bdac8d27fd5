/*
 * Breaks the change history behind the program's back and checks what the next start tells the
 * user. The tests register people to fill the history, alter its table over a second connection,
 * then open the main window while scripted messages collect the texts shown. The messages object
 * must exist, with any answer queued, before start() is called.
 */
#include "db/Database.h"
#include "history/ChangeCaptions.h"
#include "history/ChangeCheckpoint.h"
#include "history/ChangeHistory.h"
#include "main/ui/TfrmMain.h"
#include "records/RecordStore.h"
#include "settings/AppContext.h"
#include "support/LoggedInStart.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

namespace {

// The number is padded to four digits, so i=2 gives "0002" and 员工2. The tests count on entry 2 of
// the history belonging to record 2.
void registerPeople(Database& db, int count)
{
    for (int i = 1; i <= count; ++i) {
        PersonnelRecord record;
        record.setValue(QStringLiteral("BID"), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
        record.setValue(QStringLiteral("Name"), QStringLiteral("员工%1").arg(i));
        RecordStore::insert(db, record);
    }
}

// Changes the history past the program: a connection without the capture on the file, one
// allowed to switch the guard off on a server.
void tamper(Database& db, const QString& sql)
{
    std::unique_ptr<Database> outside = db.isLocalFile()
        ? Database::open(db.path(), TestProgramFolder::deliveredSettings().databaseKey)
        : Database::openServer(db.server());
    // PostgreSQL skips ordinary triggers in a session with this role. The setting lasts for the
    // session, so it has to run on the connection that then executes the change.
    if (!db.isLocalFile())
        outside->execute(QStringLiteral("set session_replication_role = replica"));
    outside->execute(sql);
}

// A start of the program as far as the main window's first showing.
void start()
{
    TfrmMain window(loggedIn());
    window.show();
    // Runs the event loop until the startup is done. A timeout marks the test failed but returns
    // just from start(), so the caller goes on.
    QTRY_VERIFY(window.startupDone());
}

int examined(Database& db)
{
    return db.scalar(QStringLiteral("select count(*) from change_history where kind=?"), { ChangeKind::BreakExamined })
        .toInt();
}

} // namespace

class TestHistoryBreakWarning : public QObject {
    Q_OBJECT

private slots:
    void a_break_is_told_after_the_login_until_an_administrator_marks_it()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        registerPeople(db, 5);
        tamper(db, QStringLiteral("update change_history set label='李鬼' where id=2"));

        ScriptedMessages messages;
        messages.answerNext(false);
        start();
        QCOMPARE(messages.shown().size(), 1);
        const QString told = messages.lastText();
        QVERIFY2(told.contains(QStringLiteral("第 2 条（记录号 2，写于 ")), qPrintable(told));
        QVERIFY(told.contains(QStringLiteral("数据恢复")));
        QVERIFY(told.contains(QStringLiteral("标记为已核查")));
        QCOMPARE(examined(db), 0);

        // Not marked: told again at the next start; marked: recorded, and told no more.
        messages.clear();
        // Saying yes brings a second message that confirms the marking, hence first() for the
        // question and lastText() for the confirmation.
        messages.answerNext(true);
        start();
        QVERIFY(messages.shown().first().text.contains(QStringLiteral("第 2 条")));
        QCOMPARE(messages.lastText(), QStringLiteral("已把第 2 条处的断开标记为已核查，并记入变更记录。"));
        QCOMPARE(examined(db), 1);
        // Entry 2 still holds the altered label; the examined entry is what makes the check come
        // back empty.
        QVERIFY(!ChangeHistory::check(db));
        messages.clear();
        start();
        QVERIFY(messages.shown().isEmpty());

        // A new break is told again.
        tamper(db, QStringLiteral("update change_history set label='李鬼' where id=4"));
        messages.answerNext(false);
        start();
        QVERIFY(messages.lastText().contains(QStringLiteral("第 4 条")));
    }

    void entries_cut_from_the_end_are_told_at_start()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        registerPeople(db, 5);
        // Made while the history is still whole, so that the cut after entry 3 can be noticed.
        ChangeCheckpoints::make(db);
        tamper(db, QStringLiteral("delete from change_history where id>3"));
        ScriptedMessages messages;
        start();
        QVERIFY2(messages.lastText().startsWith(QStringLiteral("变更记录被截短")), qPrintable(messages.lastText()));
        QVERIFY(messages.lastText().contains(QStringLiteral("从第 4 条起的记录缺失")));
    }
};

QTEST_MAIN(TestHistoryBreakWarning)
#include "tst_historybreakwarning.moc"
