/*
 * Asks the services of an opened archive to copy, re-key, check and report on it, and compares the
 * answers with what its engine should give. Each test opens a TestProgramFolder of its own and
 * allows for both engines through isLocalFile(). Where a copy is made, a marker row is inserted
 * first and looked up in the copy afterwards, so an empty but valid file would not pass.
 */
#include "db/ArchiveServices.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "support/ServerBackupRecords.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Lets a FileCommand travel in a QVariant, which the test table's column and QFETCH rely on.
Q_DECLARE_METATYPE(FileCommand)

// The work on the archive as a whole, as each engine does it: the file copies, re-keys and
// checks itself; a server archive refuses the file commands with the work named.
class TestArchiveServices : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with the function of the same name without "_data" and runs that once for
    // each row. The column names must match the variables fetched there.
    void file_commands_apply_to_a_file_alone_data()
    {
        QTest::addColumn<FileCommand>("command");
        QTest::addColumn<QString>("work");
        QTest::newRow("backup") << FileCommand::Backup << "备份";
        // Shares its wording with the plain backup, so both commands give the same refusal.
        QTest::newRow("exit backup") << FileCommand::ExitBackup << "备份";
        QTest::newRow("restore") << FileCommand::Restore << "恢复数据";
        QTest::newRow("compaction") << FileCommand::Compaction << "压缩和修复";
        QTest::newRow("initialisation") << FileCommand::Initialisation << "初始化数据";
        QTest::newRow("key change") << FileCommand::KeyChange << "更换档案密钥";
        QTest::newRow("recovery sheet") << FileCommand::RecoverySheet << "打印密钥恢复单";
    }
    void file_commands_apply_to_a_file_alone()
    {
        QFETCH(FileCommand, command);
        QFETCH(QString, work);
        TestProgramFolder folder;
        ArchiveServices& services = folder.db().services();
        QCOMPARE(services.fileCommandsApply(), folder.db().isLocalFile());
        if (folder.db().isLocalFile()) {
            // An empty refusal means the command is allowed, and the call after it must then
            // return without throwing.
            QCOMPARE(services.fileCommandRefusal(command), QString());
            services.requireFileCommand(command);
            return;
        }
        // The work fills the gap in the sentence: for compaction it reads "不能在本机压缩和修复".
        const QString refusal
            = QStringLiteral("档案保存在数据库服务器上，不能在本机%1，请由系统管理员在服务器上进行。").arg(work);
        QCOMPARE(services.fileCommandRefusal(command), refusal);
        QVERIFY_THROWS_EXCEPTION(DbError, services.requireFileCommand(command));
    }

    // Read from the server's own backup job's record; a file archive has no such job.
    void server_backups_are_read_from_the_jobs_record()
    {
        TestProgramFolder folder;
        ArchiveServices& services = folder.db().services();
        // Holds on the server as well, since nothing has been recorded yet: no record gives an
        // empty optional, not a failed backup.
        QVERIFY(!services.serverBackups());
        if (folder.db().isLocalFile())
            return;
        // The number is the age in hours and the flag tells whether the backup succeeded. With
        // good ones at 72 and 48 and a failed one at 24, the last good is 48 hours old, the last
        // tried 24, and lastSucceeded is false.
        recordServerBackup(folder.db(), 72, true);
        recordServerBackup(folder.db(), 48, true);
        recordServerBackup(folder.db(), 24, false);
        std::optional<ServerBackups> backups = services.serverBackups();
        QVERIFY(backups);
        const QDateTime now = QDateTime::currentDateTime();
        // The records and this clock reading are made at slightly different moments, so up to two
        // minutes either way is accepted.
        QVERIFY(qAbs(backups->lastGood.secsTo(now.addSecs(-48 * 3600))) < 120);
        QVERIFY(qAbs(backups->lastTried.secsTo(now.addSecs(-24 * 3600))) < 120);
        QVERIFY(!backups->lastSucceeded);
        // A good backup made just now becomes the latest attempt and turns lastSucceeded back to
        // true.
        recordServerBackup(folder.db(), 0, true);
        QVERIFY(services.serverBackups()->lastSucceeded);
    }

    void a_copy_with_another_key_opens_with_that_key_alone()
    {
        TestProgramFolder folder;
        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("rekeyed.mdb"));
        const QString key = QStringLiteral("另一把密钥-0123456789");
        if (!folder.db().isLocalFile()) {
            QVERIFY_THROWS_EXCEPTION(DbError, folder.db().services().writeCopyWithKey(file, key));
            // A refusal must come before anything is written to the target.
            QVERIFY(!QFile::exists(file));
            return;
        }
        folder.db().execute(QStringLiteral("insert into daily (DailyTitle) values ('带走')"));
        folder.db().services().writeCopyWithKey(file, key);
        const QFileDevice::Permissions others
            = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        // Only the bits for group and others are compared, and none may be set: the copy is for
        // its owner alone.
        QCOMPARE(QFile(file).permissions() & others, QFileDevice::Permissions());
        auto copy = Database::openReadOnly(file, key);
        QVERIFY(copy->services().verify());
        QCOMPARE(copy->scalar(QStringLiteral("select count(*) from daily where DailyTitle='带走'")).toInt(), 1);
        // Lets go of the first connection, so that the archive's own key is tried on a newly
        // opened file.
        copy.reset();
        QVERIFY_THROWS_EXCEPTION(DbError, Database::openReadOnly(file, folder.db().key()));
    }

    void a_backup_copy_is_the_archive_or_nothing()
    {
        TestProgramFolder folder;
        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("copy.mdb"));
        if (!folder.db().isLocalFile()) {
            QVERIFY_THROWS_EXCEPTION(DbError, folder.db().services().backupTo(file, {}));
            // Looks at the whole folder, hidden entries included, so a leftover under another name
            // would be noticed too.
            QVERIFY(QDir(target.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
            return;
        }
        folder.db().execute(QStringLiteral("insert into daily (DailyTitle) values ('备份里')"));
        folder.db().services().backupTo(file, {});
        // Unlike writeCopyWithKey, a backup keeps the archive's own key.
        auto copy = Database::openReadOnly(file, folder.db().key());
        QVERIFY(copy->services().verify());
        QCOMPARE(copy->scalar(QStringLiteral("select count(*) from daily where DailyTitle='备份里'")).toInt(), 1);
        copy.reset();
        // Cancelled half-way: no file is left behind.
        const QString cancelled = target.filePath(QStringLiteral("cancelled.mdb"));
        // The callback returns true to go on and false to stop: 0 percent continues, and the first
        // report of 1 or more cancels. The cancellation reaches the caller as an exception.
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error, folder.db().services().backupTo(cancelled, [](int percent) { return percent < 1; }));
        QVERIFY(!QFile::exists(cancelled));
    }

    void a_sound_archive_passes_the_check()
    {
        TestProgramFolder folder;
        QVERIFY(folder.db().services().verify());
        // The cipher version is empty exactly when the archive is not a local file.
        QCOMPARE(folder.db().services().cipherVersion().isEmpty(), !folder.db().isLocalFile());
        QCOMPARE(folder.db().services().otherClerks(), QList<ConnectedClerk>());
    }
};

QTEST_GUILESS_MAIN(TestArchiveServices)
#include "tst_archiveservices.moc"
