// Two clerks on one archive: a save over the other's change is refused without losing what
// was typed, writers queue on the writer's lock while readers go on, and a number cannot be
// registered twice by two clerks at the same moment.
#include "archivebuilder/DeliveredDatabase.h"
#include "db/ChangeFields.h"
#include "db/Database.h"
#include "db/RowVersions.h"
#include "db/Transaction.h"
#include "db/WriterLock.h"
#include "records/RecordConflict.h"
#include "records/RecordRefused.h"
#include "records/RecordStore.h"
#include "records/ui/TfrmBaseAdd.h"
#include "records/ui/TfrmBaseedit.h"
#include "settings/AppContext.h"
#include "subrecords/ContractModule.h"
#include "subrecords/ui/SubrecordEntryDialog.h"
#include "support/ChildControl.h"
#include "support/ScriptedMessages.h"
#include "support/SecondClerk.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>
#include <thread>

namespace {

// kChanged, kDeleted and kSaved are compared whole with the last message shown, and kChanged also
// with the exception's own text, so rewording a message in the program fails these tests.
const QString kChanged = QStringLiteral("该档案已被其他操作员修改，请重新打开。");
const QString kDeleted = QStringLiteral("该档案已被其他操作员删除，不能保存。");
const QString kBusy = QStringLiteral("其他操作员正在保存，请稍后再试。");
const QString kSaved = QStringLiteral("保存成功！");

// The other clerk changes the e-mail address in his own form and saves.
void otherClerkSaves(Database& other, qint64 id, const QString& email)
{
    // Loaded just before the save, so it carries the current version and goes through, while a
    // form opened earlier is left holding the older version.
    PersonnelRecord record = RecordStore::load(other, id);
    record.setValue(QStringLiteral("Email"), email);
    // The third argument is the number the record is stored under. It equals the record's own BID
    // here because only the address changes; a renumbering has to pass the old number instead.
    RecordStore::update(other, record, record.text(QStringLiteral("BID")));
}

} // namespace

using namespace secondclerk;

// The conflict tests depend on one order: the first side reads the record, the other connection
// writes, then the first side saves. Read after the other's write, the record would carry the new
// version and nothing would be refused. Each test builds its own archive, so row counts and
// versions start from a known state.
class SharedSavesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, also when one has failed.
    // The wait is a static setting that would otherwise carry over from the registration test,
    // which raises it to 20 seconds.
    void cleanup()
    {
        WriterLock::setWait(0);
    }

    // Qt Test pairs this with the test of the same name without "_data" and runs that test once
    // for each row.
    void a_save_over_another_clerks_change_keeps_the_form_and_its_input_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("changed") << false;
        QTest::newRow("deleted") << true;
    }

    void a_save_over_another_clerks_change_keeps_the_form_and_its_input()
    {
        QFETCH(bool, deleted);
        TestProgramFolder folder;
        Database& db = folder.db();
        const qint64 id = addPerson(db, QStringLiteral("0001"), QStringLiteral("甲"));
        ScriptedMessages messages;
        TfrmBaseedit window({ id }, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto other = secondClerk();
        // Both writes are finished before the click, so the save meets a changed or vanished row
        // and not a held lock.
        if (deleted)
            other->execute(QStringLiteral("delete from baseinfo where id=?"), { id });
        else
            otherClerkSaves(*other, id, QStringLiteral("8880000"));
        // The same field the other clerk changed, with a different value: afterwards 8880000 or
        // 5550123 in the table tells whose save stands.
        typeInto(window, "EmailEdt", QStringLiteral("5550123"));
        clickOn(window, "SaveBtn");

        QCOMPARE(messages.lastText(), deleted ? kDeleted : kChanged);
        QVERIFY(window.isVisible());
        QCOMPARE(fieldText(window, "EmailEdt"), QStringLiteral("5550123"));
        QVERIFY(!window.savedAny());
        // A refused save has to end its transaction, or this connection would go on keeping other
        // writers out.
        QVERIFY(!db.inTransaction());
        if (deleted) {
            // The refused save must not bring the deleted row back; the archive held this one
            // person only.
            QCOMPARE(RecordStore::currentCount(db), 0);
            return;
        }
        QCOMPARE(cell(db, QStringLiteral("Email"), id), QStringLiteral("8880000"));

        // Opened again, the form shows the other clerk's change and saves over it.
        window.close();
        // A new window reads the record again and so gets the current version, which is what lets
        // the same input be saved this time.
        TfrmBaseedit reopened({ id }, 0);
        reopened.show();
        QCOMPARE(fieldText(reopened, "EmailEdt"), QStringLiteral("8880000"));
        typeInto(reopened, "EmailEdt", QStringLiteral("5550123"));
        clickOn(reopened, "SaveBtn");
        QCOMPARE(messages.lastText(), kSaved);
        QCOMPARE(cell(db, QStringLiteral("Email"), id), QStringLiteral("5550123"));
    }

    // The same for a sub-record: a contract edited in two programs at once.
    void a_contract_saved_over_another_clerks_change_keeps_the_dialog_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("changed") << false;
        QTest::newRow("deleted") << true;
    }

    // Follows the same steps as the staff form, but through the dialog and the ldht table, whose
    // rows carry versions of their own.
    void a_contract_saved_over_another_clerks_change_keeps_the_dialog()
    {
        QFETCH(bool, deleted);
        TestProgramFolder folder;
        Database& db = folder.db();
        addPerson(db, QStringLiteral("0001"), QStringLiteral("甲"));
        db.execute(QStringLiteral("insert into ldht (BID, StartDate, EndDate) values (?, ?, ?)"),
            { QStringLiteral("0001"), QStringLiteral("2020-01-01"), QStringLiteral("2022-12-31") });
        // Read straight after the insert, before another insert on this connection can replace the
        // value.
        const qint64 contract = db.lastInsertId();
        ScriptedMessages messages;
        SubrecordEntryDialog dialog(ContractModule::descriptor(), contract);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        auto other = secondClerk();
        if (deleted)
            other->execute(QStringLiteral("delete from ldht where id=?"), { contract });
        else
            other->execute(
                QStringLiteral("update ldht set EndDate=? where id=?"), { QStringLiteral("2023-12-31"), contract });
        typeInto(dialog, "EndDateEdt", QStringLiteral("2025-06-30"));
        // The button's name comes from the module's descriptor. The temporary byte array lives
        // until the end of the full expression, so the pointer stays valid for the whole call.
        clickOn(dialog, ContractModule::descriptor().saveButtonName.toLatin1().constData());

        QCOMPARE(messages.lastText(), deleted ? kDeleted : kChanged);
        QVERIFY(dialog.isVisible());
        QCOMPARE(fieldText(dialog, "EndDateEdt"), QStringLiteral("2025-06-30"));
        QVERIFY(!db.inTransaction());
        if (deleted) {
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from ldht")).toInt(), 0);
            return;
        }
        // The date must be the other clerk's 2023-12-31, neither the original 2022-12-31 nor the
        // typed 2025-06-30.
        QCOMPARE(db.scalar(QStringLiteral("select EndDate from ldht where id=?"), { contract }).toString(),
            QStringLiteral("2023-12-31"));

        // Opened again, it shows the other clerk's date and saves over it.
        dialog.close();
        SubrecordEntryDialog reopened(ContractModule::descriptor(), contract);
        reopened.show();
        QCOMPARE(fieldText(reopened, "EndDateEdt"), QStringLiteral("2023-12-31"));
        typeInto(reopened, "EndDateEdt", QStringLiteral("2025-06-30"));
        clickOn(reopened, ContractModule::descriptor().saveButtonName.toLatin1().constData());
        QCOMPARE(db.scalar(QStringLiteral("select EndDate from ldht where id=?"), { contract }).toString(),
            QStringLiteral("2025-06-30"));
    }

    // A form's own save raises the row's version. The form has to take over the new one, or its
    // second save would be refused as if another clerk had changed the record.
    void one_form_saves_again_after_its_own_save()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        const qint64 id = addPerson(db, QStringLiteral("0001"), QStringLiteral("甲"));
        ScriptedMessages messages;
        TfrmBaseedit window({ id }, 0);
        window.show();
        typeInto(window, "EmailEdt", QStringLiteral("5550001"));
        // "下一个" on the last record saves it and stays.
        clickOn(window, "ToolButton5");
        // This message does not mention the save, so the table is read to prove that the first
        // value was written.
        QCOMPARE(messages.lastText(), QStringLiteral("已经到最后一条记录了！"));
        QCOMPARE(cell(db, QStringLiteral("Email"), id), QStringLiteral("5550001"));
        typeInto(window, "EmailEdt", QStringLiteral("5550002"));
        clickOn(window, "SaveBtn");
        QCOMPARE(messages.lastText(), kSaved);
        QCOMPARE(cell(db, QStringLiteral("Email"), id), QStringLiteral("5550002"));
    }

    void every_writer_counts_and_the_record_keeps_its_new_version()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        const qint64 id = addPerson(db, QStringLiteral("0001"), QStringLiteral("甲"));
        PersonnelRecord mine = RecordStore::load(db, id);
        // Both copies start at the same version. The two saves through the first copy move the row
        // on by two, which leaves this one behind.
        PersonnelRecord stale = RecordStore::load(db, id);

        // Saved twice through one record: the second save knows the first one's version.
        mine.setValue(QStringLiteral("Phone1"), QStringLiteral("1"));
        RecordStore::update(db, mine, QStringLiteral("0001"));
        mine.setValue(QStringLiteral("Phone1"), QStringLiteral("2"));
        RecordStore::update(db, mine, QStringLiteral("0001"));
        // The update writes the new version back into the record passed to it; without that, the
        // second save above would already have been a conflict.
        QCOMPARE(RecordStore::load(db, id).version(), mine.version());
        stale.setValue(QStringLiteral("Phone1"), QStringLiteral("3"));
        QVERIFY_THROWS_EXCEPTION(RecordConflict, RecordStore::update(db, stale, QStringLiteral("0001")));

        // A write by any other path (a transfer, a renamed list value) counts as a change.
        PersonnelRecord before = RecordStore::load(db, id);
        db.execute(QStringLiteral("update baseinfo set Department=? where id=?"), { QStringLiteral("总部"), id });
        // The statement names no version, yet the row's version rises by exactly one.
        QCOMPARE(RecordStore::load(db, id).version(), before.version() + 1);
        // Caught by hand because the message is checked as well as the type; QFAIL leaves the test
        // if nothing is thrown.
        try {
            RecordStore::update(db, before, QStringLiteral("0001"));
            QFAIL("a stale record was saved");
        } catch (const RecordConflict& conflict) {
            QCOMPARE(conflict.message(), kChanged);
        }
        // Neither refused save left a trace: the phone is still "2", not "3", and the directly
        // written department stands.
        QCOMPARE(cell(db, QStringLiteral("Phone1"), id), QStringLiteral("2"));
        QCOMPARE(cell(db, QStringLiteral("Department"), id), QStringLiteral("总部"));
    }

    // A writer that does not read the rows it changes counts their versions in its statement: each
    // row is written once (on the file the version's trigger would write it a second time).
    void a_renumbered_employees_linked_rows_are_written_once_and_count_one_change()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        const qint64 id = addPerson(db, QStringLiteral("0001"), QStringLiteral("甲"));
        for (int i = 0; i < 3; ++i)
            db.execute(QStringLiteral("insert into ldht (BID) values ('0001')"));
        // The counting trigger uses SQLite's syntax, so it is made for a local file only. It is
        // temporary and adds one line per row update: three linked rows written once give 3,
        // written twice they would give 6.
        if (db.isLocalFile()) {
            db.execute(QStringLiteral("create temp table row_writes (id integer)"));
            db.execute(QStringLiteral("create temp trigger ldht_row_writes after update on main.ldht "
                                      "begin insert into row_writes values (new.id); end"));
        }
        PersonnelRecord record = RecordStore::load(db, id);
        record.setValue(QStringLiteral("BID"), QStringLiteral("0002"));
        RecordStore::update(db, record, QStringLiteral("0001"));
        // New rows start at version 0, so 1 means one counted change; a change counted twice would
        // show 2.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from ldht where BID='0002' and row_version=1")).toInt(), 3);
        if (db.isLocalFile())
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from row_writes")).toInt(), 3);
    }

    void the_history_does_not_record_the_version()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        const qint64 id = addPerson(db, QStringLiteral("0001"), QStringLiteral("甲"));
        const auto entries = [&db] { return db.scalar(QStringLiteral("select count(*) from change_history")).toInt(); };
        const int start = entries();
        // Sets the column to its own value: an update that changes no content must add no history
        // entry.
        db.execute(QStringLiteral("update baseinfo set Phone1=Phone1 where id=?"), { id });
        QCOMPARE(entries(), start);
        PersonnelRecord record = RecordStore::load(db, id);
        record.setValue(QStringLiteral("Phone1"), QStringLiteral("5550123"));
        RecordStore::update(db, record, QStringLiteral("0001"));
        QCOMPARE(entries(), start + 1);
        const QString fields
            = db.scalar(QStringLiteral("select fields from change_history order by id desc limit 1")).toString();
        QStringList columns;
        for (const ChangeField& field : ChangeFields::decode(fields))
            columns << field.column;
        // The save raises row_version too, yet the entry lists only the column the clerk changed.
        QCOMPARE(columns, QStringList { QStringLiteral("Phone1") });
    }

    void a_new_archive_has_the_versions_before_the_program_opens_it()
    {
        // What makedb builds or uploads into: the program's own role could not add them later.
        ScratchDatabase scratch;
        // Only the table creation step runs here, so the versions found next cannot have been
        // added by the program opening the archive.
        DeliveredDatabase::createTables(scratch.db());
        QVERIFY(RowVersions::complete(scratch.db()));
        Database& db = scratch.db();
        db.execute(QStringLiteral("insert into baseinfo (BID, Name, sflz) values ('0001', '甲', 0)"));
        db.execute(QStringLiteral("update baseinfo set Name='乙'"));
        db.execute(QStringLiteral("update baseinfo set Name='丙'"));
        // The insert leaves 0 and each of the two updates adds one.
        QCOMPARE(db.scalar(QStringLiteral("select row_version from baseinfo")).toInt(), 2);
        // Running the step again finds it all there.
        RowVersions::ensure(db);
        // Still 2: the repeated step neither resets the count nor writes the rows.
        QCOMPARE(db.scalar(QStringLiteral("select row_version from baseinfo")).toInt(), 2);
    }

    void two_clerks_registering_one_number_at_once_only_one_succeeds()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // Must be well above the 500 ms the other transaction stays open; with too short a wait
        // the save would be refused as busy and never reach the check for a duplicate number.
        WriterLock::setWait(20000);
        auto other = secondClerk();
        ScriptedMessages messages;
        TfrmBaseAdd window({});
        window.show();
        typeInto(window, "IDEdt", QStringLiteral("0007"));
        typeInto(window, "NameEdt", QStringLiteral("乙"));

        // The other clerk's registration of the same number is written and not yet committed
        // when this clerk saves; it commits while this save waits for the writer's lock.
        auto held = std::make_unique<Transaction>(*other);
        PersonnelRecord first;
        first.setValue(QStringLiteral("BID"), QStringLiteral("0007"));
        first.setValue(QStringLiteral("Name"), QStringLiteral("甲"));
        RecordStore::insert(*other, first);
        // The click blocks this thread until the save returns, so the commit has to come from
        // another one. Until the join, only that thread uses the other clerk's transaction.
        std::thread committer([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            held->commit();
        });
        clickOn(window, "AddBtn");
        // Joined before the transaction is destroyed, so the commit is over by then; a std::thread
        // destroyed while still joinable would end the program.
        committer.join();
        held.reset();

        // The waiting save gets the lock after the commit, sees 0007 already there and reports the
        // duplicate, not a busy archive.
        QCOMPARE(messages.lastText(), QStringLiteral("编号重复，请检查！"));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from baseinfo where BID='0007'")).toInt(), 1);
        QCOMPARE(
            db.scalar(QStringLiteral("select Name from baseinfo where BID='0007'")).toString(), QStringLiteral("甲"));
        QCOMPARE(fieldText(window, "NameEdt"), QStringLiteral("乙"));
    }
};

// Supplies main() with the application object the windows need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(SharedSavesTest)
#include "tst_sharedsaves.moc"
