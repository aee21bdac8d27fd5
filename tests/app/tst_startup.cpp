/*
 * Runs the start and the end of the program against throwaway folders: the backup made on exit,
 * the exit question, opening the archive with its key and file checks, and the lock that lets one
 * copy run at a time. Most tests build a TestProgramFolder, spoil one thing in it or around it,
 * call the real entry point and then compare the returned value with the messages that
 * ScriptedMessages collected. Answers and dialog handlers have to be queued before the call that
 * asks for them. The single-instance tests share the environment variables and one lock name
 * within the process, so a test that changes the environment or plants an obstacle puts things
 * back before its first check.
 */
#include "app/SingleInstance.h"
#include "app/ui/StartUp.h"
#include "db/Database.h"
#include "main/ui/TfrmMain.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/ExitBackup.h"
#include "settings/ArchiveKey.h"
#include "settings/ArchiveKeyStore.h"
#include "support/DialogScript.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A folder that another local user made first: root gives one away (uid 65534); any other
// user has root's at hand, through a link.
bool plantForeignFolder(const QString& folder)
{
    // An ordinary user cannot give a folder away, so a symbolic link to the root folder stands in
    // for one: followed, it leads to a folder owned by uid 0. The link needs a free name, because
    // QFile::link does not replace an existing file.
    if (::getuid() != 0)
        return QFile::link(QStringLiteral("/"), folder);
    // The mode is 0700 so that the new owner alone has access. The steps are chained, so a failure
    // in any of them makes the function return false and the caller's QVERIFY stops the test.
    return QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0700) == 0
        && ::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0;
}

// QtTest runs the private slots in the order they are declared, with initTestCase before all of
// them. A slot whose name ends in _data fills the table for the slot of the same name without that
// ending, which then runs once per row.
class StartUpTest : public QObject {
    Q_OBJECT

private:
    static int dailyCount(Database& db)
    {
        return db.scalar(QStringLiteral("select count(*) from daily")).toInt();
    }

    // The process id keeps two test runs on one machine apart: process 4711 gets
    // "chengchuan-test-4711". Within one run the key is the same at every call, so a lock file
    // left by one test would be met by the next one that claims it.
    static QString testKey()
    {
        return QStringLiteral("chengchuan-test-%1").arg(QCoreApplication::applicationPid());
    }

    // WriteOnly empties an existing file first, so empty bytes leave a file of length zero. The
    // QFile closes when the function returns, so the content is written out before the caller's
    // next step.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The user's private runtime folder, one for this test run.
    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // Set before any lock is claimed, so the locks of this run stay out of the real session's
        // folder. Child processes inherit it as well, which is why the last test can look for the
        // socket of a started copy here.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void exit_backup_twice_a_day_leaves_one_file_with_the_second_state()
    {
        if (TestServer::enabled())
            QSKIP("the exit backup copies the archive file; on a server it is refused (tst_serverarchive_server)");
        TestProgramFolder folder;
        Database& db = folder.db();
        db.execute(QStringLiteral("update baseset set IsExit=1, BackPath='123'"));
        QDate day(2026, 12, 14);
        // The row count serves as the mark of the state: one row at the first backup, two at the
        // second.
        db.execute(QStringLiteral("insert into daily (DailyTitle) values ('first')"));
        ExitBackupResult first = ExitBackup::run(db, folder.context().folder(), day);
        QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
        db.execute(QStringLiteral("insert into daily (DailyTitle) values ('second')"));
        // The same day is passed again on purpose. The file name comes from the date, so 14
        // December 2026 gives P20261214.mdb both times and the second run has to replace the first
        // file.
        ExitBackupResult second = ExitBackup::run(db, folder.context().folder(), day);
        QVERIFY2(second.error.isEmpty(), qPrintable(second.error));

        QDir backups(folder.context().folder().defaultBackupFolder());
        // The whole folder listing is compared, so a second backup under another name or a
        // leftover temporary file would fail here too.
        QCOMPARE(backups.entryList(QDir::Files), QStringList { QStringLiteral("P20261214.mdb") });
        // The copy is opened with the key of the original archive: a backup stays encrypted with
        // the same key and can be read with nothing else.
        auto copy = Database::open(
            backups.filePath(QStringLiteral("P20261214.mdb")), folder.context().settings().databaseKey);
        QCOMPARE(dailyCount(*copy), 2);
    }

    void exit_backup_failure_keeps_the_earlier_file_and_is_reported()
    {
        if (TestServer::enabled())
            QSKIP("the exit backup copies the archive file; on a server it is refused (tst_serverarchive_server)");
        TestProgramFolder folder;
        Database& db = folder.db();
        QString target = QDir(folder.path()).filePath(QStringLiteral("elsewhere/"));
        db.execute(QStringLiteral("update baseset set IsExit=1, BackPath=?"), { target });
        QDate day(2026, 12, 14);
        QVERIFY(ExitBackup::run(db, folder.context().folder(), day).error.isEmpty());
        QString file = QDir(target).filePath(DatabaseBackup::dailyFileName(day));
        // Read into memory at once, because the next run works on the same path. The comparison at
        // the end is byte for byte, so even a partly rewritten backup would show.
        QByteArray before = [&file] {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();

        // A folder takes the name, and the child inside it means that a plain file or empty-folder
        // removal cannot clear it away either.
        QDir().mkpath(file + QStringLiteral(".tmp/blocker")); // the temporary file cannot be written
        db.execute(QStringLiteral("insert into daily (DailyTitle) values ('later')"));
        ExitBackupResult failed = ExitBackup::run(db, folder.context().folder(), day);
        // The result tells two cases apart: wanted with an error is a backup that failed, while
        // not wanted means that the setting is off.
        QVERIFY(failed.wanted);
        QVERIFY(!failed.error.isEmpty());
        QFile after(file);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    void exit_backup_is_skipped_when_the_setting_is_off()
    {
        TestProgramFolder folder;
        folder.db().execute(QStringLiteral("update baseset set IsExit=0"));
        ExitBackupResult result = ExitBackup::run(folder.db(), folder.context().folder());
        QVERIFY(!result.wanted);
        // Both outcomes are accepted, a backup folder that was never made and one that exists but
        // holds nothing.
        QVERIFY(!QDir(folder.context().folder().defaultBackupFolder()).exists()
            || QDir(folder.context().folder().defaultBackupFolder()).isEmpty());
    }

    void exit_question_no_keeps_the_program_and_yes_closes_it()
    {
        TestProgramFolder folder;
        folder.db().execute(QStringLiteral("update baseset set IsExit=0"));
        ScriptedMessages messages;
        TfrmMain window;
        window.show();
        // Queued before close(), which asks its question and returns only after the answer. False
        // makes close() return false and leaves the window open, so the same window can be closed
        // again below.
        messages.answerNext(false);
        QVERIFY(!window.close());
        QCOMPARE(messages.lastText(), QStringLiteral("确定要退出 澄川人事档案管理系统 吗？"));
        messages.answerNext(true);
        QVERIFY(window.close());
    }

    void missing_database_is_reported_once()
    {
        if (TestServer::enabled())
            QSKIP("a server archive has no file to be missing");
        TestProgramFolder folder;
        ScriptedMessages messages;
        QFile::remove(folder.context().folder().databaseFile());
        QVERIFY(!openProgramDatabase(folder.context().folder()));
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().text,
            QStringLiteral("没有找到数据库文件“persondata.mdb”，重新安装软件可能会解决问题。"));
        QCOMPARE(messages.shown().first().caption, QStringLiteral("错误"));
    }

    void wrong_key_is_reported_with_the_engine_text()
    {
        if (TestServer::enabled())
            QSKIP("a server archive has no key of the program; the server checks its own login");
        TestProgramFolder folder;
        ScriptedMessages messages;
        QSettings ini(folder.context().folder().settingsFile(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("database/key"), QStringLiteral("wrong"));
        // Forces the wrong key into the file now. The program reads the settings through an object
        // of its own, and this one stays alive until the end of the test.
        ini.sync();
        // The program then offers to take the key from the recovery sheet: declined here.
        messages.answerNext(false);
        QVERIFY(!openProgramDatabase(folder.context().folder()));
        // The error comes first and the offer second. The engine's own wording must reach the user
        // in the first message, so the test looks for a part of it instead of the full text.
        QCOMPARE(messages.shown().size(), 2);
        QVERIFY(messages.shown().first().text.contains(QStringLiteral("not a database")));
        QCOMPARE(messages.shown().last().kind, MessageKind::Question);
    }

    void a_key_missing_on_this_computer_is_taken_from_the_recovery_sheet_data()
    {
        QTest::addColumn<bool>("rightKey");
        QTest::newRow("the sheet's key") << true;
        QTest::newRow("a wrong key") << false;
    }

    // A program folder copied from a computer whose keyring kept the key.
    void a_key_missing_on_this_computer_is_taken_from_the_recovery_sheet()
    {
        if (TestServer::enabled())
            QSKIP("a server archive has no key of the program");
        QFETCH(bool, rightKey);
        TestProgramFolder folder;
        const ProgramFolder programFolder = folder.context().folder();
        // Read while the database is still open, since the next step takes it out of the context.
        // It is the value that the reopened archive and the key store are compared with at the
        // end.
        const QString key = folder.db().key();
        folder.context().replaceDatabase(nullptr);
        {
            // The block ends the life of the QSettings object, and its destructor writes the
            // changes to the file before the program reads it.
            QSettings ini(programFolder.settingsFile(), QSettings::IniFormat);
            // With the key gone from the file and the store set to the keyring under a foreign
            // archive name, no key for this archive can be found here, which is what leads to the
            // recovery dialog.
            ini.remove(QStringLiteral("database/key"));
            ini.setValue(QStringLiteral("database/key_store"), QStringLiteral("keyring"));
            ini.setValue(QStringLiteral("database/archive"), QStringLiteral("from-another-computer"));
        }
        ScriptedMessages messages;
        messages.answerNext(true);
        DialogScript script;
        // The right key is typed as the groups joined with spaces, so the dialog has to cope with
        // the separators. The wrong one is freshly generated, so it is a proper key that simply
        // does not fit, and the refusal must come from trying it on the archive.
        const QString typed = rightKey ? ArchiveKey::groupedLines(key).join(QLatin1Char(' ')) : ArchiveKey::generate();
        // Registered before the open call, because the dialog appears inside that call and nothing
        // after it would run in time to fill it in.
        script.on(QStringLiteral("TfrmFileKey"), [&](QDialog& dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("FileKeyEdt")), typed);
            return int(QDialog::Accepted);
        });

        std::unique_ptr<AppContext> context = openProgramDatabase(programFolder);

        // One comparison serves both rows: a context must come back for the right key and a null
        // pointer for the wrong one.
        QCOMPARE(bool(context), rightKey);
        if (!rightKey) {
            QCOMPARE(messages.lastText(), QStringLiteral("密钥不对，档案无法打开。"));
            return;
        }
        QCOMPARE(context->db().key(), key);
        // Kept where this computer can keep it: here, without a keyring, the settings file.
        QCOMPARE(ArchiveKeyStore(programFolder.settingsFile()).read().current, key);
    }

    void second_instance_raises_the_first_and_gives_way()
    {
        QString key = testKey();
        SingleInstance first(key);
        QCOMPARE(first.claim(), SingleInstance::Claim::First);
        // The spy is connected before the second instance exists, so the request it sends cannot
        // slip by unseen.
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        SingleInstance second(key);
        ScriptedMessages messages;
        // False means "do not go on starting". A second copy is no error, so the message list has
        // to stay empty, unlike for a lock that cannot be taken.
        QVERIFY(!takeSingleInstance(second));
        QVERIFY(messages.shown().isEmpty());
        // Both instances live in this thread, so the first can react only while an event loop
        // runs; wait() runs one for up to three seconds.
        QVERIFY(raised.wait(3000));
        // The part of the key before the first dash is the file name up to its first dot, with a
        // capital first letter and the rest in small letters: ChengChuan.Main.exe gives
        // Chengchuan.
        QCOMPARE(SingleInstance::keyFor(QStringLiteral("/opt/x/ChengChuan.Main.exe")).section('-', 0, 0),
            QStringLiteral("Chengchuan"));
    }

    // Another local user can write the shared temporary folder, but not the user's own
    // runtime folder: what he leaves there under the program's name changes nothing.
    void files_left_in_the_shared_temporary_folder_do_not_stop_the_start()
    {
        QString key = testKey();
        QString lock = QDir::temp().filePath(key + QStringLiteral(".lock"));
        QString socket = QDir::temp().filePath(key);
        writeFile(lock, "99999999\nsomeone\nelse\n");
        writeFile(socket, "not a socket");
        SingleInstance instance(key);
        // The result is kept and the planted files are removed before anything is compared,
        // because a failing QCOMPARE returns from the test at once and would leave them in the
        // shared folder.
        SingleInstance::Claim claim = instance.claim();
        QFile::remove(lock);
        QFile::remove(socket);
        QCOMPARE(claim, SingleInstance::Claim::First);
        QVERIFY(SingleInstance::runtimeFolder().startsWith(m_runtime.path()));
    }

    void a_lock_that_cannot_be_taken_is_said_not_kept_quiet_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("a folder where the lock file belongs") << "folder";
    }

    void a_lock_that_cannot_be_taken_is_said_not_kept_quiet()
    {
        QFETCH(QString, obstacle);
        QString lock = QDir(m_runtime.path()).filePath(testKey() + QStringLiteral(".lock"));
        // The folder at the lock's path has a child, so it can neither be opened as a file nor be
        // removed as an empty folder.
        QVERIFY(QDir().mkpath(lock + QStringLiteral("/inside")));
        ScriptedMessages messages;
        SingleInstance instance(testKey());

        bool goOn = takeSingleInstance(instance);

        // Cleared away before the checks, as later tests claim a lock under the same name and
        // would run into this folder if a check ended the test early.
        QDir(lock).removeRecursively();
        QFile::remove(lock);
        QVERIFY(!goOn);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, MessageKind::Error);
        // The message must name the full path in the way, since the user has to find and remove
        // that very thing.
        QVERIFY2(messages.lastText().contains(QDir::toNativeSeparators(lock)), qPrintable(messages.lastText()));
    }

    // A copy killed between making its lock file and writing it, or a file that names no
    // program: in the private runtime folder nobody else can have put it, so once it has stayed
    // unreadable for a moment it is stale and taken over.
    void a_lock_file_that_names_no_running_program_is_taken_over_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty, left by a copy killed while starting") << QByteArray();
        QTest::newRow("not a lock file") << QByteArray("not a lock file");
    }

    void a_lock_file_that_names_no_running_program_is_taken_over()
    {
        QFETCH(QByteArray, content);
        QString lock = QDir(m_runtime.path()).filePath(testKey() + QStringLiteral(".lock"));
        writeFile(lock, content);
        ScriptedMessages messages;
        SingleInstance instance(testKey());

        // The claim has to end as First, not as Second or as an error: a lock file without a
        // readable owner must not keep the program from starting for good.
        QCOMPARE(instance.claim(), SingleInstance::Claim::First);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.lastText()));
    }

    // Two copies started at the same moment: the second finds the first's lock file made but
    // not yet written. It waits for the file to say who holds it and gives way, silently.
    void a_lock_file_still_being_written_makes_the_second_copy_give_way()
    {
        QString lock = QDir(m_runtime.path()).filePath(testKey() + QStringLiteral(".lock"));
        writeFile(lock, QByteArray());
        // Plays the first copy. After 300 ms it fills the file with three lines: process id,
        // program name and host name. The id is that of this test process, which is running, so
        // the finished lock counts as held. The path is captured by value, so the thread has its
        // own copy.
        std::thread first([lock] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            QFile file(lock);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                    + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8()
                    + '\n');
        });
        ScriptedMessages messages;
        SingleInstance second(testKey());
        SingleInstance::Claim claim = second.claim();
        // Joined before the first check: a check that fails returns from the function, and
        // destroying a thread that is still joinable ends the whole process.
        first.join();
        QFile::remove(lock);
        QCOMPARE(claim, SingleInstance::Claim::Second);
        QVERIFY(messages.shown().isEmpty());
    }

    // Without a runtime folder of the user's own, the program makes one (700) under the user's
    // home. Another local user may have made every name in the shared temporary folder first
    // (Qt's runtime-<user> among them): the program starts all the same.
    void without_a_runtime_folder_the_lock_lives_in_a_private_folder_of_its_own_data()
    {
        QTest::addColumn<bool>("given");
        QTest::newRow("no runtime folder") << false;
        QTest::newRow("a runtime folder of someone else") << true;
    }
    void without_a_runtime_folder_the_lock_lives_in_a_private_folder_of_its_own()
    {
        QFETCH(bool, given);
        // Both folders are made while TMPDIR still has its old value. One plays the shared
        // temporary folder, the other the user's private state folder.
        QTemporaryDir shared;
        QTemporaryDir state;
        ::chmod(QFile::encodeName(shared.path()).constData(), 0777);
        const QString user = QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name);
        const QString foreign = shared.path() + QStringLiteral("/foreign");
        // These are the names that a fallback into the shared folder might pick. The first one is
        // also what XDG_RUNTIME_DIR points to in the row with a given folder.
        QStringList planted { foreign, shared.path() + QStringLiteral("/runtime-") + user };
        planted << shared.path() + QStringLiteral("/chengchuan-runtime-%1").arg(::getuid());
        for (const QString& folder : planted)
            QVERIFY(plantForeignFolder(folder));
        if (given)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(foreign));
        else
            qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(shared.path()));
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        // Everything that depends on the environment is worked out here and kept in variables. The
        // old values are restored before the checks, so a failure does not send the later tests to
        // these temporary folders.
        QString folder = SingleInstance::runtimeFolder();
        SingleInstance instance(testKey());
        SingleInstance::Claim claim = instance.claim();
        QString error = instance.errorString();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        qunsetenv("TMPDIR");
        qunsetenv("XDG_STATE_HOME");

        QCOMPARE(claim, SingleInstance::Claim::First);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(folder, state.path() + QStringLiteral("/chengchuan-runtime"));
        QFileInfo info(folder);
        // isDir() follows links, so a link to a folder would pass it; the second condition demands
        // a real folder at this path.
        QVERIFY(info.isDir() && !info.isSymLink());
        QCOMPARE(info.ownerId(), ::getuid());
        // The Qt permission bits for group and others are 0x0070 and 0x0007. Mode 0700 leaves both
        // parts zero, while 0750 would give 0x0050.
        QCOMPARE(int(info.permissions() & 0x0077), 0);
    }

    // The one place left is someone else's too: the program does not start and says which
    // folder stands in its way, and why.
    void a_runtime_folder_of_its_own_that_someone_else_holds_is_said()
    {
        QTemporaryDir state;
        const QString own = state.path() + QStringLiteral("/chengchuan-runtime");
        QVERIFY(plantForeignFolder(own));
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        ScriptedMessages messages;
        SingleInstance instance(testKey());
        bool goOn = takeSingleInstance(instance);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        qunsetenv("XDG_STATE_HOME");

        QVERIFY(!goOn);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, MessageKind::Error);
        const QString text = messages.lastText();
        QVERIFY2(text.contains(QDir::toNativeSeparators(own)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("没有设置 XDG_RUNTIME_DIR")), qPrintable(text));
        // The reason depends on how the folder was planted. Root makes a real folder with another
        // owner, while any other user leaves a link, which is refused for not being a folder
        // before ownership matters.
        QVERIFY2(text.contains(::getuid() == 0 ? QStringLiteral("属于其他用户") : QStringLiteral("不是一个文件夹")),
            qPrintable(text));
    }

    // Archives, journals and settings made before the owner-only rule, and backups beside them,
    // lose their group and other bits when the program opens the folder.
    void files_readable_by_others_are_made_the_users_alone_at_open()
    {
        if (TestServer::enabled())
            QSKIP("the modes of the archive file and its backups; a server archive has no file here");
        TestProgramFolder folder;
        const ProgramFolder& program = folder.context().folder();
        QString backup = QDir(program.defaultBackupFolder()).filePath(QStringLiteral("P20260101.mdb"));
        QDir().mkpath(program.defaultBackupFolder());
        // The backup is taken while the database is open; the next line takes the database out of
        // the context, so that the archive is opened afresh further down.
        DatabaseBackup::writeTo(folder.db(), backup);
        folder.context().replaceDatabase(nullptr);
        writeFile(program.databaseFile() + QStringLiteral("-journal"), QByteArray());
        for (const QString& file : { program.databaseFile(), program.databaseFile() + QStringLiteral("-journal"),
                 program.settingsFile(), backup })
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0644), 0);
        QFile::remove(program.databaseFile() + QStringLiteral("-journal"));
        writeFile(program.databaseFile() + QStringLiteral("-wal"), QByteArray());
        ::chmod(QFile::encodeName(program.databaseFile() + QStringLiteral("-wal")).constData(), 0666);
        ScriptedMessages messages;

        std::unique_ptr<AppContext> context = openProgramDatabase(program);

        QVERIFY2(context, qPrintable(messages.lastText()));
        // Mode 0644 shows up in Qt's bits as 0x0044 under this mask, so a file the program left
        // alone would fail here. The backup counts too, although opening the archive does not need
        // it.
        for (const QString& file : { program.databaseFile(), program.settingsFile(), backup })
            QVERIFY2((QFileInfo(file).permissions() & 0x0077) == 0, qPrintable(file));
    }

    void an_archive_or_settings_file_of_another_user_is_refused_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("archive") << QStringLiteral("persondata.mdb");
        QTest::newRow("settings") << QStringLiteral("chengchuan.ini");
    }

    void an_archive_or_settings_file_of_another_user_is_refused()
    {
        if (TestServer::enabled())
            QSKIP("the owner of the archive file; a server archive has no file here");
        QFETCH(QString, which);
        TestProgramFolder folder;
        const ProgramFolder& program = folder.context().folder();
        folder.context().replaceDatabase(nullptr);
        QString file = program.file(which);
        // Root can give the file away; any other user has root's files at hand.
        if (::getuid() == 0) {
            QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        } else {
            // The file has to go first because a link cannot be made over an existing name. The
            // program then finds a file that belongs to root at the expected path.
            QFile::remove(file);
            QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), file));
        }
        ScriptedMessages messages;

        QVERIFY(!openProgramDatabase(program));

        // A single message means that the start stops at the refusal and does not go on to a
        // second complaint, for example about the key.
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.lastText().contains(QDir::toNativeSeparators(file)), qPrintable(messages.lastText()));
        QVERIFY2(messages.lastText().contains(QStringLiteral("属于其他用户")), qPrintable(messages.lastText()));
    }

    void a_second_copy_of_the_program_ends_silently()
    {
        QString exe = qEnvironmentVariable("CHENGCHUAN_EXE");
        QVERIFY2(!exe.isEmpty(), "run under ctest (CHENGCHUAN_EXE)");
        TestProgramFolder folder;
        // The process id in the file name makes the key derived from it unique, so a copy started
        // here does not meet one from another test run or an installed program.
        QString copy
            = QDir(folder.path()).filePath(QStringLiteral("chengchuan-%1").arg(QCoreApplication::applicationPid()));
        QVERIFY(QFile::copy(exe, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcess first;
        first.start(copy, {});
        QVERIFY(first.waitForStarted());
        // The first copy listens once it holds the lock.
        QString socket = QDir(m_runtime.path()).filePath(SingleInstance::keyFor(copy) + QStringLiteral(".socket"));
        // The second copy may start only after the first holds the lock; started earlier, the two
        // would race and either could win. The limit of 30 seconds is a ceiling, as the wait ends
        // once the socket exists.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 30000);
        QCOMPARE(first.state(), QProcess::Running);
        QProcess second;
        second.start(copy, {});
        QVERIFY(second.waitForFinished(10000));
        // Giving way counts as a normal end with exit code 0. A message box in the second copy
        // would keep it open past the ten seconds allowed above.
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        // Killed instead of closed, because a normal close could ask questions that nobody answers
        // here. Waiting for the end keeps the process from outliving its folder.
        first.kill();
        first.waitForFinished();
    }
};

QTEST_MAIN(StartUpTest)
#include "tst_startup.moc"
