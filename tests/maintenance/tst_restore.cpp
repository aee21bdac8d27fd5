/*
 * Checks that a restore either installs the backup completely or leaves the live archive as it
 * was. The window tests go through openRestore: RestoreDriver plays the clerk in the dialogs,
 * while ScriptedMessages holds the answers and records what was shown, so both must be set up
 * before the call. Other tests call DatabaseRestore::replaceLive directly, to reach moments the
 * window does not expose. Rows with telling titles in the daily table show which data is live, and
 * byte comparisons show that a file was not written. Each test function builds its own
 * TestProgramFolder, so no data passes from one to the next.
 */
#include "base/RightCatalogue.h"
#include "base/ui/DialogRunner.h"
#include "db/ArchiveStructure.h"
#include "db/Database.h"
#include "maintenance/ArchiveRekey.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/DatabaseRestore.h"
#include "maintenance/ui/MaintenanceCommands.h"
#include "settings/ArchiveKey.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Drives the restore window: the file in the path field, then one press of 恢复(&R).
struct RestoreDriver {
    // The path is captured by value, so the handler does not depend on the caller's string. There
    // is one handler for the whole program: it also receives dialogs opened from inside the
    // restore window, which is why the object name is looked at first.
    explicit RestoreDriver(const QString& file)
    {
        DialogRunner::setHandler([file](QDialog& dialog) {
            // A backup on a key the archive does not know makes the window ask for it: no key.
            if (dialog.objectName() != QLatin1String("Tfrmrestore"))
                return int(QDialog::Rejected);
            // The path must be in the field before the press: click() runs the button's slots
            // before it returns, so the whole restore, with its messages and a possible key
            // dialog, happens inside that call.
            dialog.findChild<QLineEdit*>(QStringLiteral("RestorePathEdt"))->setText(file);
            dialog.findChild<QPushButton*>(QStringLiteral("RestoreBtn"))->click();
            // Read after the click, so the code handed back is the one the window itself set
            // during the restore.
            return dialog.result();
        });
    }
    // Clears the handler whoever set it. Two drivers must therefore not overlap: the one destroyed
    // first would take away the handler of the other.
    ~RestoreDriver()
    {
        DialogRunner::setHandler(nullptr);
    }
};

// Counts through the given connection, so the answer is what that database holds and not what a
// file on disk looks like. The tests use it with 1 for "this data is here" and 0 for "it is not".
int dailyRows(Database& db, const QString& title)
{
    return db.scalar(QStringLiteral("select count(*) from daily where DailyTitle=?"), { title }).toInt();
}

// A failing QVERIFY in here marks the test as failed but leaves only this helper; the calling test
// goes on. The bytes are on disk once f is destroyed at the end.
void writeFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives the same empty array as an empty file. A comparison of two
// results proves something only if one of them is known to hold bytes.
QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A backup of the folder's database holding one daily row "in backup".
QString goodBackup(TestProgramFolder& folder, const QString& name)
{
    // The row is inserted, written into the backup and deleted again, so afterwards it exists in
    // the backup alone. Finding "in backup" in the live archive later means that the restore took
    // place.
    folder.db().execute(QStringLiteral("insert into daily (DailyTitle) values ('in backup')"));
    QString file = QDir(folder.path()).filePath(name);
    DatabaseBackup::writeTo(folder.db(), file);
    folder.db().execute(QStringLiteral("delete from daily where DailyTitle='in backup'"));
    return file;
}

// The copies of replaced data that a restore leaves in the default backup folder, found by the
// start of their names. The list is also empty when that folder does not exist yet, so an empty
// list is a valid sign that nothing was set aside.
QStringList keptCopies(TestProgramFolder& folder)
{
    return QDir(folder.context().folder().defaultBackupFolder())
        .entryList({ QStringLiteral("persondata-before-restore-*") }, QDir::Files);
}

} // namespace

// QtTest runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name without it.
class RestoreTest : public QObject {
    Q_OBJECT

private slots:
    // On a server: a restore replaces the archive file; on a server it is refused (tst_serverarchive_server).
    void init()
    {
        // init() runs before every test function and every data row, and a QSKIP here skips the
        // one about to start. That makes this the single place that keeps the class off a server.
        if (TestServer::enabled())
            QSKIP("a restore replaces the archive file; on a server it is refused (tst_serverarchive_server)");
    }

    void good_restore_replaces_the_data_keeps_the_old_and_reconnects()
    {
        TestProgramFolder folder;
        // The order separates the two states: "in backup" is in the backup only, and "since
        // backup" is written after it and is in the live file only. After the restore the counts
        // must have changed places, 1 and 0 in the new file, 0 and 1 in the kept copy.
        QString backup = goodBackup(folder, QStringLiteral("P20260101.mdb"));
        folder.db().execute(QStringLiteral("insert into daily (DailyTitle) values ('since backup')"));
        ScriptedMessages messages;
        // The yes has to be queued before openRestore, because the question is asked while that
        // call is still running.
        messages.answerNext(true);
        RestoreDriver driver(backup);

        QCOMPARE(openRestore(nullptr), RestoreOutcome::ProgramMustEnd);

        QVERIFY(messages.contains(QStringLiteral("恢复数据将导致现在的数据文件被覆盖，确认吗？")));
        QCOMPARE(messages.lastText(), QStringLiteral("数据恢复成功！请重新登陆软件。。。"));
        Database& db = folder.db();
        QCOMPARE(dailyRows(db, QStringLiteral("in backup")), 1);
        QCOMPARE(dailyRows(db, QStringLiteral("since backup")), 0);
        // Reading alone could still succeed on a connection that cannot write. One more insert
        // shows that the connection reaches the restored file and is open for work.
        db.execute(QStringLiteral("insert into daily (DailyTitle) values ('after restore')"));
        QCOMPARE(dailyRows(db, QStringLiteral("after restore")), 1);
        QString live = folder.context().folder().databaseFile();
        // An unencrypted SQLite database begins with exactly this text, so its absence shows that
        // the restored file was not left in plain form.
        QVERIFY(!contents(live).startsWith("SQLite format 3"));
        QVERIFY(!QFile::exists(live + QStringLiteral(".restore")));

        QStringList kept = keptCopies(folder);
        // Exactly one copy is set aside for each restore. It opens with the archive's unchanged
        // key and holds the rows from just before the replacement, so the clerk can still get back
        // what the restore overwrote.
        QCOMPARE(kept.size(), 1);
        auto old = Database::open(QDir(folder.context().folder().defaultBackupFolder()).filePath(kept.first()),
            folder.context().settings().databaseKey);
        QCOMPARE(dailyRows(*old, QStringLiteral("since backup")), 1);
        QCOMPARE(dailyRows(*old, QStringLiteral("in backup")), 0);
    }

    // A server's download comes with a key file of its own: beside it, no key is typed.
    void a_download_with_its_key_file_beside_it_restores_without_a_typed_key()
    {
        TestProgramFolder folder;
        folder.db().execute(QStringLiteral("insert into daily (DailyTitle) values ('in download')"));
        const QString download = QDir(folder.path()).filePath(QStringLiteral("P20270105-0230.mdb"));
        const QString downloadKey = ArchiveKey::generate();
        // The copy is written under a freshly generated key, not the one in the archive's
        // settings, so the settings cannot open it. The row is deleted from the live archive
        // afterwards, which makes its return the proof of the restore.
        ArchiveRekey::writeCopy(folder.db(), download, downloadKey);
        folder.db().execute(QStringLiteral("delete from daily where DailyTitle='in download'"));
        {
            // Without the key file the window asks for the key; the driver types none.
            ScriptedMessages messages;
            // The braces end this driver before the second one is made. If it lived on, its
            // destructor would clear the handler that the second driver had set.
            RestoreDriver driver(download);
            QCOMPARE(openRestore(nullptr), RestoreOutcome::NotRestored);
            QCOMPARE(dailyRows(folder.db(), QStringLiteral("in download")), 0);
        }
        // The key file is found by its name: P20270105-0230.mdb goes with P20270105-0230.key in
        // the same folder. The key is written with a line end after it, so whoever reads the file
        // must not take the newline as part of the key.
        writeFile(QDir(folder.path()).filePath(QStringLiteral("P20270105-0230.key")), downloadKey.toUtf8() + '\n');
        ScriptedMessages messages;
        messages.answerNext(true);
        RestoreDriver driver(download);
        QCOMPARE(openRestore(nullptr), RestoreOutcome::ProgramMustEnd);
        QCOMPARE(messages.lastText(), QStringLiteral("数据恢复成功！请重新登陆软件。。。"));
        QCOMPARE(dailyRows(folder.db(), QStringLiteral("in download")), 1);
        // Installed under the archive's own key, as any restored backup.
        QVERIFY(!ArchiveRekey::opensWith(folder.context().folder().databaseFile(), downloadKey));
    }

    void unsound_files_are_refused_and_nothing_changes_data()
    {
        // The kind selects the branch that prepares the file and also becomes part of its name.
        // "missing" has no branch of its own: the path is formed and nothing is ever written
        // there.
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << QStringLiteral("text");
        QTest::newRow("wrong key") << QStringLiteral("wrongkey");
        QTest::newRow("truncated backup") << QStringLiteral("truncated");
        QTest::newRow("core tables missing") << QStringLiteral("notables");
        QTest::newRow("the live database") << QStringLiteral("live");
        QTest::newRow("missing file") << QStringLiteral("missing");
        QTest::newRow("name without P") << QStringLiteral("noletter");
    }

    void unsound_files_are_refused_and_nothing_changes()
    {
        QFETCH(QString, kind);
        TestProgramFolder folder;
        const QString key = folder.context().settings().databaseKey;
        // The kind "text" gives Ptext.mdb, for example. The P keeps the name acceptable, so that
        // each of these files is refused for its contents and not for its name.
        QString file = QDir(folder.path()).filePath(QStringLiteral("P%1.mdb").arg(kind));
        if (kind == QLatin1String("text")) {
            writeFile(file, "这不是数据库文件\n");
        } else if (kind == QLatin1String("wrongkey")) {
            // The file does not exist yet and is created here under a foreign key. It is given
            // baseinfo and operator, the tables that the "notables" file lacks, so the key is the
            // reason to refuse it.
            auto other = Database::open(file, QStringLiteral("another key"), true);
            other->executeScript(QStringLiteral("create table baseinfo(id); create table baseset(id); "
                                                "create table operator(id);"));
        } else if (kind == QLatin1String("truncated")) {
            // The blob makes the file larger than 200,000 bytes. Cutting it in half then loses at
            // least 100,000 bytes while the beginning stays whole, so a look at the start of the
            // file alone would not notice the damage.
            folder.db().execute(QStringLiteral("insert into daily (Memo) values (zeroblob(200000))"));
            DatabaseBackup::writeTo(folder.db(), file);
            QFile f(file);
            QVERIFY(f.resize(f.size() / 2));
        } else if (kind == QLatin1String("notables")) {
            // Here the key is the right one and the file is a whole database. It lacks baseinfo
            // and operator, so only a look at the tables can tell that it is no archive.
            auto other = Database::open(file, key, true);
            other->executeScript(QStringLiteral("create table daily(id); create table baseset(id);"));
        } else if (kind == QLatin1String("live")) {
            // The archive itself is a sound database with the right key and tables. It must be
            // refused because it is the very file that would be replaced.
            file = folder.context().folder().databaseFile();
        } else if (kind == QLatin1String("noletter")) {
            // The temporary folder's own path may hold the letter ("/tmp" does), so use one
            // that does not.
            QString plain;
            // The places are tried in turn and the first usable one is taken. A folder that does
            // not exist counts as not writable and is passed over.
            for (const QString& place : { QStringLiteral("/dev/shm"), QDir::homePath(),
                     QCoreApplication::applicationDirPath(), QDir::currentPath() }) {
                // The process number in the name keeps two test runs on one computer from using
                // the same file.
                QString candidate
                    = QDir(place).filePath(QStringLiteral("restore-ok-%1.mdb").arg(QCoreApplication::applicationPid()));
                // The whole path is compared in capitals, so a small p in a folder name rules the
                // place out as well.
                if (!candidate.toUpper().contains(QLatin1Char('P')) && QFileInfo(place).isWritable()) {
                    plain = candidate;
                    break;
                }
            }
            QVERIFY2(!plain.isEmpty(), "no writable folder without the letter P");
            // A proper backup of the archive, so that nothing but the missing letter can be the
            // reason for the refusal.
            DatabaseBackup::writeTo(folder.db(), plain);
            file = plain;
        }
        // The row goes in before the bytes are read, and after that the test writes nothing to the
        // archive. A difference found later can then only come from the restore.
        folder.db().execute(QStringLiteral("insert into daily (DailyTitle) values ('live row')"));
        QByteArray liveBytes = contents(folder.context().folder().databaseFile());
        ScriptedMessages messages;
        RestoreDriver driver(file);

        QCOMPARE(openRestore(nullptr), RestoreOutcome::NotRestored);
        // This file lies outside the temporary folder, which would not take it along. It is
        // removed ahead of the checks below because a failing QCOMPARE leaves the function at
        // once.
        if (kind == QLatin1String("noletter"))
            QFile::remove(file);

        // One message in all means that the refusal came before the question about overwriting.
        // That is why no answer is queued in this test.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), QStringLiteral("准备恢复的备份数据文件可能不合法，不能恢复！"));
        QCOMPARE(messages.shown().first().caption, QStringLiteral("提示"));
        QCOMPARE(messages.shown().first().kind, MessageKind::Error);
        QCOMPARE(contents(folder.context().folder().databaseFile()), liveBytes);
        QCOMPARE(dailyRows(folder.db(), QStringLiteral("live row")), 1);
        // A refused file must not get as far as setting the old data aside, or every failed try
        // would leave another copy in the backup folder.
        QVERIFY(keptCopies(folder).isEmpty());
    }

    void the_copy_installed_is_checked_not_only_the_file_chosen_data()
    {
        // The two files need different checks to be found out: the first is a whole database with
        // the wrong tables, the second has the archive's tables and a page that no longer reads.
        QTest::addColumn<QString>("swappedFor");
        QTest::newRow("a file without the archive's tables") << QStringLiteral("notables");
        QTest::newRow("a file with a damaged page") << QStringLiteral("damaged");
    }

    // The chosen file is replaced by another between the check and the copy (here: while the
    // replaced data is being kept); what would be installed is refused.
    void the_copy_installed_is_checked_not_only_the_file_chosen()
    {
        QFETCH(QString, swappedFor);
        TestProgramFolder folder;
        const QString key = folder.context().settings().databaseKey;
        QString backup = goodBackup(folder, QStringLiteral("P20260101.mdb"));
        QString other = QDir(folder.path()).filePath(QStringLiteral("other.mdb"));
        if (swappedFor == QLatin1String("notables")) {
            auto db = Database::open(other, key, true);
            db->executeScript(QStringLiteral("create table daily(id); create table lists(id);"));
        } else {
            // The blob brings the middle of the file more than 100,000 bytes away from its
            // beginning. The 4096 bytes written there spoil a page far inside, while the first
            // page, needed to open the file at all, stays as it was.
            folder.db().execute(QStringLiteral("insert into daily (Memo) values (zeroblob(200000))"));
            DatabaseBackup::writeTo(folder.db(), other);
            QFile f(other);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(f.size() / 2));
            f.write(QByteArray(4096, 'x'));
        }
        folder.db().execute(QStringLiteral("insert into daily (DailyTitle) values ('live row')"));
        // Shows that the chosen file passes the check as it stands. Without this, the exception
        // expected below could simply be the refusal of a bad backup.
        QVERIFY(DatabaseRestore::isSoundBackup(backup, key, folder.context().folder().databaseFile()));
        bool swapped = false;
        // Handed to replaceLive as its callback, which may be called more than once, so the flag
        // limits the exchange to the first call. The old file has to be removed first, because
        // QFile::copy does not write over an existing one.
        auto swap = [&](int) {
            if (!swapped) {
                swapped = true;
                QFile::remove(backup);
                QFile::copy(other, backup);
            }
            return true;
        };

        QVERIFY_THROWS_EXCEPTION(std::exception, DatabaseRestore::replaceLive(folder.context(), backup, swap));

        // Proves that the callback ran. Otherwise an exception from some earlier step would pass
        // for the refusal this test is about.
        QVERIFY(swapped);
        QString live = folder.context().folder().databaseFile();
        QVERIFY(!QFile::exists(live + QStringLiteral(".restore")));
        // The query goes through the archive's own connection, so it shows both that the old rows
        // are in place and that the connection works after the exception.
        QCOMPARE(dailyRows(folder.db(), QStringLiteral("live row")), 1);
        QCOMPARE(folder.db().scalar(QStringLiteral("pragma quick_check")).toString(), QStringLiteral("ok"));
    }

    // A backup copied with its write-ahead log beside it: its newest rows live in the log. A
    // read-write look would fold the log into the file and delete it; the restore only reads.
    void the_backup_is_only_read_even_when_it_carries_its_log()
    {
        TestProgramFolder folder;
        const QString key = folder.context().settings().databaseKey;
        QString backup = goodBackup(folder, QStringLiteral("P20260101.mdb"));
        // The log is built on a second file and copied from there. SQLite folds the log into the
        // database and deletes it when the last connection closes, so it can only be caught while
        // a writer is open.
        QString logged = QDir(folder.path()).filePath(QStringLiteral("logged.mdb"));
        QVERIFY(QFile::copy(backup, logged));
        {
            auto writer = Database::open(logged, key);
            writer->scalar(QStringLiteral("pragma journal_mode=wal"));
            // Turns off the automatic folding of the log into the file, so the row inserted next
            // stays in the log.
            writer->execute(QStringLiteral("pragma wal_autocheckpoint=0"));
            writer->execute(QStringLiteral("insert into daily (DailyTitle) values ('in the log')"));
            QFile::remove(backup);
            // Copies the database, its log and its shared-memory file under the backup's name; the
            // empty suffix stands for the database itself. This must stay inside the block,
            // because the end of writer would take the log away.
            for (const char* suffix : { "", "-wal", "-shm" })
                QVERIFY(QFile::copy(logged + QLatin1String(suffix), backup + QLatin1String(suffix)));
        }
        QByteArray fileBytes = contents(backup);
        QByteArray logBytes = contents(backup + QStringLiteral("-wal"));
        // contents() gives an empty array for a missing file too. Without this check, the
        // comparison at the end would also hold if there had never been a log.
        QVERIFY(!logBytes.isEmpty());

        DatabaseRestore::replaceLive(folder.context(), backup);

        // The row was in the log and not in the main file, so finding it shows that the restore
        // read both together. The two comparisons below show that it did so without changing
        // either.
        QCOMPARE(dailyRows(folder.db(), QStringLiteral("in the log")), 1);
        QCOMPARE(contents(backup), fileBytes);
        QCOMPARE(contents(backup + QStringLiteral("-wal")), logBytes);
    }

    // Archives the program made, new or of an earlier version, hold nothing but its own
    // structure; what it never makes is named.
    void the_program_s_own_structure_is_recognised()
    {
        TestProgramFolder folder;
        QCOMPARE(ArchiveStructure::foreignObjects(folder.db(), RightCatalogue::columns()), QStringList());
        // As an archive from before versions were recorded: without the later parts.
        folder.db().executeScript(QStringLiteral("drop table schema_version; drop trigger ldht_row_version;"));
        QCOMPARE(ArchiveStructure::foreignObjects(folder.db(), RightCatalogue::columns()), QStringList());
        // The table and its index are reported separately, each with its kind and name. QCOMPARE
        // also compares the order, so the table has to come before the index.
        folder.db().executeScript(QStringLiteral("create table stolen (x); create index idx_stolen on stolen(x);"));
        QCOMPARE(ArchiveStructure::foreignObjects(folder.db(), RightCatalogue::columns()),
            QStringList({ QStringLiteral("表“stolen”"), QStringLiteral("索引“idx_stolen”") }));
    }

    void a_backup_bringing_code_is_refused_with_its_objects_named_data()
    {
        QTest::addColumn<QString>("planted");
        // The text expected in the message, made up of kind and name. It must match character for
        // character, quotation marks included.
        QTest::addColumn<QString>("named");
        // The password of every clerk rewritten and the newest history cut at the next registration.
        QTest::newRow("a trigger of its own")
            << QStringLiteral("create trigger keep_door_open after insert on baseinfo begin "
                              "update operator set userpass='known'; "
                              "delete from change_history where id=(select max(id) from change_history); end")
            << QStringLiteral("触发器“keep_door_open”");
        QTest::newRow("a view") << QStringLiteral("create view staff_all as select * from baseinfo")
                                << QStringLiteral("视图“staff_all”");
        // This trigger bears the name of one the program makes itself but does something else. A
        // comparison of names alone would let it through, so the definitions have to be compared
        // as well.
        QTest::newRow("a trigger under the program's name")
            << QStringLiteral("drop trigger staff_tally_insert; create trigger staff_tally_insert after insert on "
                              "baseinfo begin update operator set userpass='known'; end")
            << QStringLiteral("触发器“staff_tally_insert”");
        // Several objects are named in one message, joined by "、", the trigger before the view.
        QTest::newRow("a trigger and a view")
            << QStringLiteral("create trigger keep_door_open after insert on baseinfo begin "
                              "update operator set userpass='known'; end; "
                              "create view staff_all as select * from baseinfo")
            << QStringLiteral("触发器“keep_door_open”、视图“staff_all”");
    }
    void a_backup_bringing_code_is_refused_with_its_objects_named()
    {
        QFETCH(QString, planted);
        QFETCH(QString, named);
        TestProgramFolder folder;
        QString backup = goodBackup(folder, QStringLiteral("P20260101.mdb"));
        {
            // The objects are planted through a connection with the archive's key, so the backup
            // still opens normally. The block closes that connection before the bytes are read, so
            // that no late write can alter the file after the comparison value is taken.
            auto file = Database::open(backup, folder.context().settings().databaseKey);
            file->executeScript(planted);
        }
        QByteArray backupBytes = contents(backup);
        folder.db().execute(QStringLiteral("insert into daily (DailyTitle) values ('live row')"));
        QString live = folder.context().folder().databaseFile();
        ScriptedMessages messages;
        // With a yes waiting, the refusal cannot be the result of a declined question. The test
        // looks at the last message only and leaves open how many came before it.
        messages.answerNext(true);
        RestoreDriver driver(backup);

        QCOMPARE(openRestore(nullptr), RestoreOutcome::NotRestored);

        QCOMPARE(messages.shown().last().kind, MessageKind::Error);
        QCOMPARE(messages.lastText(),
            QStringLiteral("备份数据文件中有本程序不会建立的结构：%1。这个文件可能被人改动过，不能恢复！").arg(named));
        QCOMPARE(dailyRows(folder.db(), QStringLiteral("live row")), 1);
        // Looks in the live archive for the planted names. staff_tally_insert is not asked for,
        // because the archive has a trigger of its own by that name.
        QCOMPARE(folder.db()
                     .scalar(QStringLiteral("select count(*) from sqlite_master where type in "
                                            "('view', 'trigger') and name in ('keep_door_open', 'staff_all')"))
                     .toInt(),
            0);
        QVERIFY(!QFile::exists(live + QStringLiteral(".restore")));
        QVERIFY(keptCopies(folder).isEmpty());
        QCOMPARE(contents(backup), backupBytes);
    }

    void empty_path_and_answer_no_change_nothing_data()
    {
        QTest::addColumn<bool>("withFile");
        // The only message that may appear in the row: the request to choose a file, or the
        // question that is then answered with no.
        QTest::addColumn<QString>("last");
        QTest::newRow("empty path") << false << QStringLiteral("选择要恢复的备份数据文件！");
        QTest::newRow("answer no") << true << QStringLiteral("恢复数据将导致现在的数据文件被覆盖，确认吗？");
    }

    void empty_path_and_answer_no_change_nothing()
    {
        QFETCH(bool, withFile);
        QFETCH(QString, last);
        TestProgramFolder folder;
        // Without a file the driver puts an empty text into the path field, just as if the clerk
        // had pressed the button straight away.
        QString backup = withFile ? goodBackup(folder, QStringLiteral("P20260101.mdb")) : QString();
        ScriptedMessages messages;
        messages.answerNext(false);
        RestoreDriver driver(backup);

        QCOMPARE(openRestore(nullptr), RestoreOutcome::NotRestored);

        // A count of one says something different in each row: with the empty path the question
        // about overwriting never came, and after the no nothing followed it.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), last);
        QCOMPARE(dailyRows(folder.db(), QStringLiteral("in backup")), 0);
        QVERIFY(keptCopies(folder).isEmpty());
    }

    void failure_while_writing_the_new_file_reports_and_keeps_the_live_rows()
    {
        TestProgramFolder folder;
        QString backup = goodBackup(folder, QStringLiteral("P20260101.mdb"));
        folder.db().execute(QStringLiteral("insert into daily (DailyTitle) values ('live row')"));
        QString live = folder.context().folder().databaseFile();
        // Creates a folder at the very path where the new file would be written. It holds another
        // folder, so it can neither be opened as a file nor removed as an empty folder, and the
        // restore has to fail after the clerk's yes.
        QDir().mkpath(live + QStringLiteral(".restore/blocker")); // the new file cannot be written
        ScriptedMessages messages;
        messages.answerNext(true);
        RestoreDriver driver(backup);

        QCOMPARE(openRestore(nullptr), RestoreOutcome::NotRestored);

        // The wording of the error is left open, since it may depend on the system. What counts is
        // that an error is the last word and that success was never announced.
        QCOMPARE(messages.shown().last().kind, MessageKind::Error);
        QVERIFY(!messages.contains(QStringLiteral("数据恢复成功！请重新登陆软件。。。")));
        QCOMPARE(dailyRows(folder.db(), QStringLiteral("live row")), 1);
        QCOMPARE(dailyRows(folder.db(), QStringLiteral("in backup")), 0);
    }

    void file_button_offers_mdb_files_from_the_backup_folder()
    {
        TestProgramFolder folder;
        QString directory;
        QStringList filters;
        QString shown;
        QString chosen = QDir(folder.path()).filePath(QStringLiteral("P20260101.mdb"));
        // One handler serves both dialogs and is entered twice, one call inside the other: first
        // for the restore window, then for the file dialog that the press of FileBtn opens. When
        // click() returns, the choice has been made and the path field can be read.
        DialogRunner::setHandler([&](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                // Read before selectFile, because selecting a file in another folder also moves
                // the dialog there. The chosen file lies in the program folder and not in the
                // backup folder, so the later order would report the wrong place.
                directory = files->directory().absolutePath();
                filters = files->nameFilters();
                files->selectFile(chosen);
                return int(QDialog::Accepted);
            }
            dialog.findChild<QToolButton*>(QStringLiteral("FileBtn"))->click();
            saveScreenshot(dialog, QStringLiteral("restore.png"));
            shown = dialog.findChild<QLineEdit*>(QStringLiteral("RestorePathEdt"))->text();
            return int(QDialog::Rejected);
        });
        // The folder is made first, since a file dialog can only open in a folder that exists.
        QDir().mkpath(folder.context().folder().defaultBackupFolder());
        // The file has to exist to be chosen, but one byte is enough: the restore button is not
        // pressed here.
        writeFile(chosen, "x");
        openRestore(nullptr);
        // No RestoreDriver is at work in this test, so the handler is removed by hand. It refers
        // to local variables and must not outlive them.
        DialogRunner::setHandler(nullptr);

        QCOMPARE(directory, folder.context().folder().defaultBackupFolder());
        QCOMPARE(filters, QStringList { QStringLiteral("数据库文件(*.mdb)") });
        QCOMPARE(shown, chosen);
    }
};

QTEST_MAIN(RestoreTest)
#include "tst_restore.moc"
