// Writers on a server archive queue on one lock: a save that waits longer than allowed is
// refused with a message and keeps the form, while reads never wait.
#include "db/Database.h"
#include "db/Transaction.h"
#include "db/WriterLock.h"
#include "records/RecordStore.h"
#include "records/ui/TfrmBaseedit.h"
#include "support/ScriptedMessages.h"
#include "support/SecondClerk.h"
#include "support/TestProgramFolder.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

const QString kBusy = QStringLiteral("其他操作员正在保存，请稍后再试。");
const QString kSaved = QStringLiteral("保存成功！");

} // namespace

using namespace secondclerk;

class ServerWriterLockTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        WriterLock::setWait(0);
    }

    void a_writer_waits_for_the_other_clerks_write_and_readers_do_not()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        const qint64 id = addPerson(db, QStringLiteral("0001"), QStringLiteral("甲"));
        WriterLock::setWait(300);
        auto other = secondClerk();
        auto held = std::make_unique<Transaction>(*other);

        // Reading goes on meanwhile (a read that waited for the lock would wait for good).
        QCOMPARE(RecordStore::load(db, id).text(QStringLiteral("Name")), QStringLiteral("甲"));
        QCOMPARE(RecordStore::currentCount(db), 1);

        ScriptedMessages messages;
        TfrmBaseedit window({ id }, 0);
        window.show();
        typeInto(window, "PhoneEdt", QStringLiteral("5550123"));
        QElapsedTimer timer;
        timer.start();
        clickOn(window, "SaveBtn");
        QVERIFY(timer.elapsed() >= 250);
        QCOMPARE(messages.lastText(), kBusy);
        QVERIFY(window.isVisible());
        QCOMPARE(fieldText(window, "PhoneEdt"), QStringLiteral("5550123"));
        QVERIFY(!db.inTransaction());
        QVERIFY(cell(db, QStringLiteral("Phone1"), id).isEmpty());

        held->commit();
        held.reset();
        clickOn(window, "SaveBtn");
        QCOMPARE(messages.lastText(), kSaved);
        QCOMPARE(cell(db, QStringLiteral("Phone1"), id), QStringLiteral("5550123"));
    }
};

QTEST_MAIN(ServerWriterLockTest)
#include "tst_serverwriterlock.moc"
