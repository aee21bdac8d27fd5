#include "app/ArchiveKey.h"
#include "app/ArchiveKeyStore.h"
#include "app/SingleInstance.h"
#include "app/ui/StartUp.h"
#include "db/Database.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/ExitBackup.h"
#include "main/ui/TfrmMain.h"
#include "support/DialogScript.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>

class StartUpTest : public QObject {
    Q_OBJECT

private:
    static int dailyCount(Database& db)
    {
        return db.scalar(QStringLiteral("select count(*) from daily")).toInt();
    }

    static QString testKey()
    {
        return QStringLiteral("chengchuan-test-%1").arg(QCoreApplication::applicationPid());
    }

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
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void exit_backup_twice_a_day_leaves_one_file_with_the_second_state()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        db.execute(QStringLiteral("update baseset set IsExit=1, BackPath='123'"));
        QDate day(2026, 12, 14);
        db.execute(QStringLiteral("insert into daily (DailyTitle) values ('first')"));
        ExitBackupResult first = ExitBackup::run(db, folder.context().folder(), day);
        QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
        db.execute(QStringLiteral("insert into daily (DailyTitle) values ('second')"));
        ExitBackupResult second = ExitBackup::run(db, folder.context().folder(), day);
        QVERIFY2(second.error.isEmpty(), qPrintable(second.error));

        QDir backups(folder.context().folder().defaultBackupFolder());
        QCOMPARE(backups.entryList(QDir::Files), QStringList{QStringLiteral("P20261214.mdb")});
        auto copy = Database::open(backups.filePath(QStringLiteral("P20261214.mdb")), folder.context().settings().databaseKey);
        QCOMPARE(dailyCount(*copy), 2);
    }

    void exit_backup_failure_keeps_the_earlier_file_and_is_reported()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        QString target = QDir(folder.path()).filePath(QStringLiteral("elsewhere/"));
        db.execute(QStringLiteral("update baseset set IsExit=1, BackPath=?"), {target});
        QDate day(2026, 12, 14);
        QVERIFY(ExitBackup::run(db, folder.context().folder(), day).error.isEmpty());
        QString file = QDir(target).filePath(DatabaseBackup::dailyFileName(day));
        QByteArray before = [&file] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();

        QDir().mkpath(file + QStringLiteral(".tmp/blocker")); // the temporary file cannot be written
        db.execute(QStringLiteral("insert into daily (DailyTitle) values ('later')"));
        ExitBackupResult failed = ExitBackup::run(db, folder.context().folder(), day);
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
        messages.answerNext(false);
        QVERIFY(!window.close());
        QCOMPARE(messages.lastText(), QStringLiteral("确定要退出 澄川人事档案管理系统 吗？"));
        messages.answerNext(true);
        QVERIFY(window.close());
    }

    void missing_database_is_reported_once()
    {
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
        TestProgramFolder folder;
        ScriptedMessages messages;
        QSettings ini(folder.context().folder().settingsFile(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("database/key"), QStringLiteral("wrong"));
        ini.sync();
        // The program then offers to take the key from the recovery sheet: declined here.
        messages.answerNext(false);
        QVERIFY(!openProgramDatabase(folder.context().folder()));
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
        QFETCH(bool, rightKey);
        TestProgramFolder folder;
        const ProgramFolder programFolder = folder.context().folder();
        const QString key = folder.db().key();
        folder.context().replaceDatabase(nullptr);
        {
            QSettings ini(programFolder.settingsFile(), QSettings::IniFormat);
            ini.remove(QStringLiteral("database/key"));
            ini.setValue(QStringLiteral("database/key_store"), QStringLiteral("keyring"));
            ini.setValue(QStringLiteral("database/archive"), QStringLiteral("from-another-computer"));
        }
        ScriptedMessages messages;
        DialogScript script;
        const QString typed = rightKey ? ArchiveKey::groupedLines(key).join(QLatin1Char(' ')) : ArchiveKey::generate();
        script.on(QStringLiteral("TfrmFileKey"), [&](QDialog& dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("FileKeyEdt")), typed);
            return int(QDialog::Accepted);
        });

        std::unique_ptr<AppContext> context = openProgramDatabase(programFolder);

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
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        SingleInstance second(key);
        ScriptedMessages messages;
        QVERIFY(!takeSingleInstance(second));
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(raised.wait(3000));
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
        SingleInstance::Claim claim = instance.claim();
        QFile::remove(lock);
        QFile::remove(socket);
        QCOMPARE(claim, SingleInstance::Claim::First);
        QVERIFY(SingleInstance::runtimeFolder().startsWith(m_runtime.path()));
    }

    void a_lock_that_cannot_be_taken_is_said_not_kept_quiet_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("lock file that names no program") << "garbage";
        QTest::newRow("a folder where the lock file belongs") << "folder";
    }

    void a_lock_that_cannot_be_taken_is_said_not_kept_quiet()
    {
        QFETCH(QString, obstacle);
        QString lock = QDir(m_runtime.path()).filePath(testKey() + QStringLiteral(".lock"));
        if (obstacle == QLatin1String("garbage"))
            writeFile(lock, "not a lock file");
        else
            QVERIFY(QDir().mkpath(lock + QStringLiteral("/inside")));
        ScriptedMessages messages;
        SingleInstance instance(testKey());

        bool goOn = takeSingleInstance(instance);

        QDir(lock).removeRecursively();
        QFile::remove(lock);
        QVERIFY(!goOn);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().kind, MessageKind::Error);
        QVERIFY2(messages.lastText().contains(QDir::toNativeSeparators(lock)), qPrintable(messages.lastText()));
    }

    void a_second_copy_of_the_program_ends_silently()
    {
        QString exe = qEnvironmentVariable("CHENGCHUAN_EXE");
        if (exe.isEmpty())
            QSKIP("program not built");
        TestProgramFolder folder;
        QString copy = QDir(folder.path()).filePath(QStringLiteral("chengchuan-%1").arg(QCoreApplication::applicationPid()));
        QVERIFY(QFile::copy(exe, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcess first;
        first.start(copy, {});
        QVERIFY(first.waitForStarted());
        QTest::qWait(1500);
        QCOMPARE(first.state(), QProcess::Running);
        QProcess second;
        second.start(copy, {});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }
};

QTEST_MAIN(StartUpTest)
#include "tst_startup.moc"
