/*
 * Makes backups through the window and through DatabaseBackup::writeTo, and checks the file
 * written, what is refused and what is left behind after a failure. BackupDriver or a handler of
 * the test's own stands in for the user at the dialogs, and ScriptedMessages for the message
 * boxes; both are set up before openBackup. Finished backups are opened again with the archive's
 * key and looked into for rows of the daily table. The tests with a second connection cover rows
 * not yet committed and a file kept locked.
 */
#include "base/ui/DialogRunner.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/FileBackup.h"
#include "db/Transaction.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/DatabaseMaintenance.h"
#include "maintenance/DatabaseRestore.h"
#include "maintenance/ui/MaintenanceCommands.h"
#include "support/FixedToday.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <sys/stat.h>

// Every "today" in these tests, fixed so that no result moves at midnight.
const QDate kToday(2024, 5, 15);

namespace {

// Drives the backup window: optional folder in the path field, then one press of 备份(&S).
struct BackupDriver {
    // No value leaves the path as the window shows it, while an empty string clears it; these are
    // different cases. The text is captured by value, since the handler runs later, inside
    // openBackup().
    explicit BackupDriver(std::optional<QString> folderText = std::nullopt)
    {
        DialogRunner::setHandler([folderText](QDialog& dialog) {
            if (folderText)
                dialog.findChild<QLineEdit*>(QStringLiteral("BackPathEdt"))->setText(*folderText);
            dialog.findChild<QPushButton*>(QStringLiteral("BackupBtn"))->click();
            return dialog.result();
        });
    }
    // The handler belongs to DialogRunner as a whole, not to this object, so left in place it
    // would answer the dialogs of the next test.
    ~BackupDriver()
    {
        DialogRunner::setHandler(nullptr);
    }
};

// A file that cannot be opened gives the same empty result as an empty one, so a comparison needs
// a check that something was read.
QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int dailyRows(Database& db, const QString& title)
{
    return db.scalar(QStringLiteral("select count(*) from daily where DailyTitle=?"), { title }).toInt();
}

} // namespace

class BackupTest : public QObject {
    Q_OBJECT

    FixedToday m_today { kToday };

private slots:
    // On a server: a backup copies the archive file; a server archive is refused (tst_serverarchive).
    void init()
    {
        // Skips each test of the class in turn, as init() runs before every one.
        if (TestServer::enabled())
            QSKIP("a backup copies the archive file; a server archive is refused (tst_serverarchive)");
    }

    void backup_window_writes_the_days_file_that_opens_with_the_key_and_holds_the_rows()
    {
        TestProgramFolder folder;
        // With the separator at the end, because the path is compared below with the stored
        // BackPath and the file name is put straight after it.
        QString target = QDir(folder.path()).filePath(QStringLiteral("archive")) + QLatin1Char('/');
        QDir().mkpath(target);
        folder.db().execute(QStringLiteral("insert into daily (DailyTitle) values ('kept')"));
        ScriptedMessages messages;
        messages.answerNext(true);
        BackupDriver driver(target);

        openBackup(nullptr);

        QString file = target + DatabaseBackup::dailyFileName(kToday);
        QCOMPARE(messages.lastText(), QStringLiteral("数据已成功备份为〖") + file + QStringLiteral("〗文件！"));
        QVERIFY(messages.contains(QStringLiteral("确实要备份数据吗？")));
        // An unencrypted SQLite file begins with these words. The check alone would also pass for
        // a missing file; opening the copy on the next line settles that.
        QVERIFY(!contents(file).startsWith("SQLite format 3"));
        auto copy = Database::open(file, folder.context().settings().databaseKey);
        QCOMPARE(dailyRows(*copy, QStringLiteral("kept")), 1);
        QCOMPARE(folder.db().scalar(QStringLiteral("select BackPath from baseset")).toString(), target);
        // The day's file is the sole one in the folder, so no temporary copy is left behind.
        QCOMPARE(QDir(target).entryList(QDir::Files), QStringList { DatabaseBackup::dailyFileName(kToday) });
    }

    void backup_while_another_connection_writes_holds_only_committed_rows()
    {
        TestProgramFolder folder;
        folder.db().execute(QStringLiteral("insert into daily (DailyTitle) values ('committed')"));
        auto other = Database::open(folder.context().folder().databaseFile(), folder.context().settings().databaseKey);
        // Takes the write lock at once and keeps it until the rollback. In SQLite's rollback
        // journal mode others may still read the committed rows meanwhile, and that is what the
        // backup needs.
        other->execute(QStringLiteral("begin immediate"));
        other->execute(QStringLiteral("insert into daily (DailyTitle) values ('pending')"));
        QString file = QDir(folder.path()).filePath(QStringLiteral("archive/P20260101.mdb"));

        DatabaseBackup::writeTo(folder.db(), file);

        other->execute(QStringLiteral("rollback"));
        auto copy = Database::open(file, folder.context().settings().databaseKey);
        // A copy of the bytes taken in the middle of a write could hold pages that do not belong
        // together; the engine's own check would report that.
        QCOMPARE(copy->scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(dailyRows(*copy, QStringLiteral("committed")), 1);
        QCOMPARE(dailyRows(*copy, QStringLiteral("pending")), 0);
    }

    void backup_inside_an_open_write_of_our_own_is_refused()
    {
        TestProgramFolder folder;
        QString file = QDir(folder.path()).filePath(QStringLiteral("archive/P20260101.mdb"));
        // Open on the very connection that is to be backed up, unlike the test before, where the
        // unfinished write belonged to another.
        Transaction writing(folder.db());
        folder.db().execute(QStringLiteral("insert into daily (DailyTitle) values ('pending')"));

        QVERIFY_THROWS_EXCEPTION(DbError, DatabaseBackup::writeTo(folder.db(), file));

        QVERIFY(!QFile::exists(file));
        // The refusal must leave neither the backup nor its temporary file.
        QVERIFY(!QFile::exists(file + QStringLiteral(".tmp")));
    }

    // The engine's page copy (a database kept with a write-ahead log) while another program
    // holds the file locked gives up after a while instead of trying for ever.
    void page_copy_gives_up_on_a_database_kept_locked()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        QCOMPARE(db.scalar(QStringLiteral("pragma journal_mode=wal")).toString(), QStringLiteral("wal"));
        // The engine itself waits 50 ms at most for a lock, so the time measured below comes from
        // the patience of the backup.
        db.scalar(QStringLiteral("pragma busy_timeout=50"));
        auto other = Database::open(folder.context().folder().databaseFile(), folder.context().settings().databaseKey);
        // The mode by itself locks nothing. The insert that follows takes the lock, and in this
        // mode it is kept after the row is committed.
        other->scalar(QStringLiteral("pragma locking_mode=exclusive"));
        other->execute(QStringLiteral("insert into daily (DailyTitle) values ('held')"));
        QString file = QDir(folder.path()).filePath(QStringLiteral("archive/P20260101.mdb"));
        QElapsedTimer clock;
        clock.start();

        QVERIFY_THROWS_EXCEPTION(DbError, DatabaseBackup::writeTo(db, file));

        // Three times the patience leaves room for a slow machine and still catches a copy that
        // goes on trying.
        QVERIFY2(clock.elapsed() < 3 * FileBackup::kBusyPatienceMs, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!QFile::exists(file));
        // Closing the other connection gives up the lock. The same call then succeeds and includes
        // the row, which had been committed all along.
        other.reset();
        DatabaseBackup::writeTo(db, file);
        auto copy = Database::open(file, folder.context().settings().databaseKey);
        QCOMPARE(dailyRows(*copy, QStringLiteral("held")), 1);
    }

    void backups_are_readable_by_their_owner_only_data()
    {
        QTest::addColumn<QString>("journal");
        // The journal mode decides which way the file is written, and each way has to set the
        // permissions itself.
        QTest::newRow("copy of the file's bytes") << QStringLiteral("delete");
        QTest::newRow("engine's page copy") << QStringLiteral("wal");
    }

    void backups_are_readable_by_their_owner_only()
    {
        QFETCH(QString, journal);
        TestProgramFolder folder;
        folder.db().scalar(QStringLiteral("pragma journal_mode=") + journal);
        QString file = QDir(folder.path()).filePath(QStringLiteral("archive/P20260101.mdb"));
        DatabaseBackup::writeTo(folder.db(), file);
        struct stat info { };
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
        // The mask drops the file type and keeps the permission bits: 0600 is read and write for
        // the owner and nothing for anyone else.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }

    void failed_backup_keeps_the_earlier_file_and_tells_the_user()
    {
        TestProgramFolder folder;
        QString target = QDir(folder.path()).filePath(QStringLiteral("archive/"));
        QDir().mkpath(target);
        ScriptedMessages messages;
        // One yes for each of the two backups.
        messages.answerNext(true);
        messages.answerNext(true);
        QString file = target + DatabaseBackup::dailyFileName(kToday);
        {
            // In a block of its own, so that its destructor has removed the handler before the
            // second driver sets one; ending later, it would clear that one too.
            BackupDriver driver(target);
            openBackup(nullptr);
        }
        QByteArray earlier = contents(file);
        QVERIFY(!earlier.isEmpty());

        folder.db().execute(QStringLiteral("insert into daily (DailyTitle) values ('later')"));
        // A folder with a file's name cannot be opened for writing, and since it holds another
        // folder it cannot simply be removed either.
        QDir().mkpath(file + QStringLiteral(".tmp/blocker")); // the temporary copy cannot be written
        messages.clear();
        BackupDriver driver(target);
        openBackup(nullptr);

        QCOMPARE(messages.shown().last().text, QStringLiteral("备份失败！"));
        QCOMPARE(messages.shown().last().caption, QStringLiteral("提示"));
        QCOMPARE(messages.shown().last().kind, MessageKind::Error);
        // The second backup would have replaced this file, as both have the name of the same day.
        // It may do so just when the new copy is complete.
        QCOMPARE(contents(file), earlier);
    }

    void backup_refusals_write_nothing_data()
    {
        QTest::addColumn<QString>("folderText");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        // The yes is prepared but not used: the missing path is told before the question is asked.
        QTest::newRow("empty path") << QString() << true << QStringLiteral("请选择数据备份路径！")
                                    << QStringLiteral("提示");
        QTest::newRow("missing folder") << QStringLiteral("missing/") << true
                                        << QStringLiteral("存放备份文件的目标文件夹不存在！")
                                        << QStringLiteral("请检查");
        // Here the one message shown is the question itself.
        QTest::newRow("question answered no")
            << QStringLiteral("archive/") << false << QStringLiteral("确实要备份数据吗？") << QStringLiteral("提示");
    }

    void backup_refusals_write_nothing()
    {
        QFETCH(QString, folderText);
        QFETCH(bool, answer);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        TestProgramFolder folder;
        QDir().mkpath(QDir(folder.path()).filePath(QStringLiteral("archive")));
        // An empty text must stay empty. Passed to filePath() it would become the program folder,
        // which exists, and the case would no longer be tested.
        QString typed = folderText.isEmpty() ? QString() : QDir(folder.path()).filePath(folderText);
        ScriptedMessages messages;
        messages.answerNext(answer);
        BackupDriver driver(typed);

        openBackup(nullptr);

        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(messages.shown().first().caption, caption);
        // A refused backup does not store the path typed either: BackPath has the value it had
        // before.
        QCOMPARE(folder.db().scalar(QStringLiteral("select BackPath from baseset")).toString(), QStringLiteral("123"));
        QVERIFY(QDir(QDir(folder.path()).filePath(QStringLiteral("archive"))).isEmpty());
    }

    void default_folder_is_shown_and_a_chosen_folder_gets_one_separator_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain folder") << QStringLiteral("/srv/archive") << QStringLiteral("/srv/archive/");
        QTest::newRow("folder with separator") << QStringLiteral("/srv/archive/") << QStringLiteral("/srv/archive/");
        // The root already ends in its separator and must not become two.
        QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/");
    }

    void default_folder_is_shown_and_a_chosen_folder_gets_one_separator()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        TestProgramFolder folder;
        QString before;
        QString after;
        QString title;
        // One handler serves both dialogs. The click on PathBtn opens the file dialog while the
        // branch for the backup window is still running, so the first branch runs between the
        // reading of before and of after.
        DialogRunner::setHandler([&](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                title = files->windowTitle();
                files->selectFile(chosen);
                return int(QDialog::Accepted);
            }
            auto* path = dialog.findChild<QLineEdit*>(QStringLiteral("BackPathEdt"));
            before = path->text();
            saveScreenshot(dialog, QStringLiteral("backup.png"));
            dialog.findChild<QToolButton*>(QStringLiteral("PathBtn"))->click();
            after = path->text();
            // The window is closed without a backup, so the chosen path must not reach the
            // database, as the last check confirms.
            return int(QDialog::Rejected);
        });
        openBackup(nullptr);
        // Removed before the checks, because a failed QCOMPARE returns at once and the handler
        // refers to locals of this function.
        DialogRunner::setHandler(nullptr);

        QCOMPARE(before, folder.context().folder().defaultBackupFolder() + QLatin1Char('/'));
        QCOMPARE(title, QStringLiteral("选择备份路径"));
        QCOMPARE(after, shown);
        QCOMPARE(folder.db().scalar(QStringLiteral("select BackPath from baseset")).toString(), QStringLiteral("123"));
    }
};

QTEST_MAIN(BackupTest)
#include "tst_backup.moc"
