/*
 * Runs the server command's setup, backup and restore against one scratch PostgreSQL cluster and
 * checks the files, permissions, databases and run records they leave. The cluster is shared by
 * the whole class and Qt Test runs the slots in the order they are declared, so later tests build
 * on earlier ones: the first backup made by hand is what the restores read. Results are seen from
 * two sides, through psql as the superuser and through a clerk's connection. Marker rows added to
 * daily after that backup tell the restored database from the one it replaced.
 */
#include "db/ArchiveServices.h"
#include "db/ConnectedClerks.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "support/OfficeServerCluster.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

// The office's nightly backup and its restore, run by hand as the timer would, on a cluster the
// server command set up in a scratch folder (as root, as the suite runs).
class TestOfficeServerBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<OfficeServerCluster> m_server;
    // Holds the path with its folder, so it can go straight to the restore command and to keyOf.
    // The hand-run backup test sets it, and the restore tests depend on that.
    QString m_firstBackup; // the file name of the first good backup

    QString backups() const
    {
        return m_server->folder() + QStringLiteral("/backups");
    }

    // The permission bits alone, without the file type. A path that cannot be read gives -1, which
    // equals no real mode, so a missing file fails the comparison.
    static int mode(const QString& path)
    {
        struct stat info { };
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    }

    // The first column of the first row, as the server's superuser; empty when none.
    QString superuserValue(const QString& sql, const QString& database = QStringLiteral("renshi"))
    {
        // With -X no psqlrc is read, and -At prints bare values without headers or padding, so the
        // first line is the value itself. Since only that line is kept, a query sorted newest
        // first gives the newest row.
        QProcess psql;
        psql.start(QStringLiteral("runuser"),
            { "-u", "postgres", "--", "/usr/lib/postgresql/15/bin/psql", "-X", "-At", "-h", m_server->folder() + "/run",
                "-p", QString::number(m_server->port()), "-d", database, "-c", sql });
        psql.waitForFinished(30000);
        return QString::fromUtf8(psql.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
    }

    // The archive's database and those whose names extend it, in name order. The query connects to
    // the postgres database, so it does not depend on renshi existing.
    QStringList databases()
    {
        QProcess psql;
        psql.start(QStringLiteral("runuser"),
            { "-u", "postgres", "--", "/usr/lib/postgresql/15/bin/psql", "-X", "-At", "-h", m_server->folder() + "/run",
                "-p", QString::number(m_server->port()), "-d", "postgres", "-c",
                "select datname from pg_database where datname like 'renshi%' order by 1" });
        psql.waitForFinished(30000);
        return QString::fromUtf8(psql.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Archives and their keys both, but not backup.log or other files in the folder. The fixed
    // order lets two listings be compared directly.
    QStringList backupFiles() const
    {
        return QDir(backups()).entryList({ QStringLiteral("P*") }, QDir::Files, QDir::Name);
    }

    // The key lies beside the archive under the same base name: dropping the four characters of
    // .mdb turns P20250110-0115.mdb into P20250110-0115.key. An unreadable key file gives an empty
    // string.
    static QString keyOf(const QString& file)
    {
        QFile key(file.chopped(4) + QStringLiteral(".key"));
        return key.open(QIODevice::ReadOnly) ? QString::fromUtf8(key.readLine()).trimmed() : QString();
    }

    // The content is no archive; the retention test looks only at names and at whether the files
    // still exist.
    static void touch(const QString& path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test slots, so none of them meets a missing
        // cluster.
        QVERIFY2(geteuid() == 0, "the server command runs as root: run the suite as root, as CI does");
        m_server = std::make_unique<OfficeServerCluster>();
        // Later tests rely on both options: the timer test looks for 01:15, and the retention
        // cases are laid out for a count of three.
        const OfficeServerCluster::Run setup = m_server->command({ "--backup-keep", "3", "--backup-time", "01:15" });
        QVERIFY2(setup.exitCode == 0, qPrintable(setup.output + setup.errors));
    }

    void cleanupTestCase()
    {
        m_server.reset();
    }

    void setup_installs_a_daily_timer_for_the_job()
    {
        // The unit files are expected beside the cluster folder rather than in it: a cluster in
        // /scratch/cluster has them in /scratch/systemd.
        const QString units = QFileInfo(m_server->folder()).path() + QStringLiteral("/systemd/");
        QFile timer(units + QStringLiteral("chengchuan-backup-renshi.timer"));
        QFile service(units + QStringLiteral("chengchuan-backup-renshi.service"));
        QVERIFY(timer.open(QIODevice::ReadOnly));
        QVERIFY(service.open(QIODevice::ReadOnly));
        const QString timerText = QString::fromUtf8(timer.readAll());
        const QString serviceText = QString::fromUtf8(service.readAll());
        QVERIFY2(timerText.contains(QStringLiteral("OnCalendar=*-*-* 01:15:00")), qPrintable(timerText));
        QVERIFY2(timerText.contains(QStringLiteral("Persistent=true")), qPrintable(timerText));
        QVERIFY2(serviceText.contains(QStringLiteral(" backup --database renshi --cluster-dir ") + m_server->folder()),
            qPrintable(serviceText));
        // systemd parses the units itself here, which catches errors that the text searches above
        // would miss.
        QProcess verify;
        verify.start(QStringLiteral("systemd-analyze"), { QStringLiteral("verify"), timer.fileName() });
        QVERIFY(verify.waitForFinished(60000));
        QVERIFY2(verify.exitCode() == 0, verify.readAllStandardError().constData());
        QCOMPARE(mode(backups()), 0700);
    }

    void backup_by_hand_writes_a_dated_checked_file_and_records_it()
    {
        const OfficeServerCluster::Run run = m_server->subcommand({ QStringLiteral("backup") });
        QVERIFY2(run.exitCode == 0, qPrintable(run.output + run.errors));
        // Exactly one archive is expected, so no earlier slot may make a backup in this cluster.
        const QStringList files = QDir(backups()).entryList({ QStringLiteral("P*.mdb") }, QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^P\\d{8}-\\d{4}\\.mdb$")).match(files[0]).hasMatch(),
            qPrintable(files[0]));
        QVERIFY(files[0].startsWith(QStringLiteral("P") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
        m_firstBackup = backups() + QLatin1Char('/') + files[0];
        QCOMPARE(mode(m_firstBackup), 0600);
        QCOMPARE(mode(m_firstBackup.chopped(4) + QStringLiteral(".key")), 0600);

        // Opening the copy with the key written beside it shows that the two belong together. The
        // counts are compared as text because psql returns text.
        auto copy = Database::openReadOnly(m_firstBackup, keyOf(m_firstBackup));
        QCOMPARE(copy->scalar(QStringLiteral("select count(*) from operator")).toString(),
            superuserValue(QStringLiteral("select count(*) from operator")));
        // The record holds the bare file name, while m_firstBackup also has the folder.
        QCOMPARE(
            superuserValue(QStringLiteral("select succeeded::text || ' ' || file_name from chengchuan_backup.runs")),
            QStringLiteral("true ") + files[0]);
        // The clerks' programs read the outcome; none of them can write it.
        auto clerk = Database::openServer(m_server->clerkAddress());
        QCOMPARE(
            clerk->scalar(QStringLiteral("select count(*) from chengchuan_backup.runs where succeeded")).toInt(), 1);
        QVERIFY_THROWS_EXCEPTION(std::exception,
            clerk->execute(
                QStringLiteral("insert into chengchuan_backup.runs (succeeded, file_name) values (true, 'x')")));
    }

    // Keeps the newest three (this cluster's setting) and the newest of each month for a year.
    void retention_thins_out_older_backups()
    {
        // The first day of this month: on the 17th, 1 - 17 steps back 16 days. Counting months
        // from a first day avoids the clipping that addMonths does, where 31 March less one month
        // becomes the last day of February.
        const QDate month = QDate::currentDate().addDays(1 - QDate::currentDate().day());
        // In June, name(1, 28) gives P followed by the year and 0528-1200. Days up to 28 exist in
        // every month, so no case slips into the next one.
        auto name = [&](int monthsBack, int day) {
            return QStringLiteral("P%1-1200").arg(month.addMonths(-monthsBack).addDays(day - 1).toString("yyyyMMdd"));
        };
        // The first backup and the one made below take two of the three newest places, so name(1,
        // 28) gets the last. From there on a file stays only as the newest of its month: name(2,
        // 20) stays and name(2, 10) goes. Another --backup-keep value would need other cases.
        const struct {
            QString name;
            bool kept;
        } cases[] = {
            { name(1, 28), true }, // the third newest, after two of this month
            { name(1, 27), false }, // its month is kept already
            { name(1, 26), false }, { name(2, 20), true }, // the newest of its month
            { name(2, 10), false }, { name(11, 15), true }, // the newest of a month within the year
            { name(13, 15), false }, // older than a year
        };
        // Each archive gets its key file, because the checks below want the pair kept or removed
        // together.
        for (const auto& backup : cases) {
            touch(backups() + QLatin1Char('/') + backup.name + QStringLiteral(".mdb"));
            touch(backups() + QLatin1Char('/') + backup.name + QStringLiteral(".key"));
        }
        // A file that is not named like a backup must outlast the thinning.
        touch(backups() + QStringLiteral("/说明.txt"));
        // The first good backup is older than the new one but newer than the cases: it is kept.
        const OfficeServerCluster::Run run = m_server->subcommand({ QStringLiteral("backup") });
        QVERIFY2(run.exitCode == 0, qPrintable(run.output + run.errors));
        for (const auto& backup : cases) {
            QVERIFY2(QFile::exists(backups() + QLatin1Char('/') + backup.name + QStringLiteral(".mdb")) == backup.kept,
                qPrintable(backup.name));
            QVERIFY2(QFile::exists(backups() + QLatin1Char('/') + backup.name + QStringLiteral(".key")) == backup.kept,
                qPrintable(backup.name));
        }
        QVERIFY(QFile::exists(m_firstBackup));
        QVERIFY(QFile::exists(backups() + QStringLiteral("/说明.txt")));
    }

    void failed_backup_is_recorded_and_keeps_the_older_files()
    {
        // Taken while the server still runs; the same list after the failure shows that nothing
        // was removed and no partial file was left under a backup name.
        const QStringList before = backupFiles();
        m_server->stop();
        const OfficeServerCluster::Run failed = m_server->subcommand({ QStringLiteral("backup") });
        QCOMPARE(failed.exitCode, 1);
        QVERIFY2(failed.errors.contains(QStringLiteral("备份没有成功，以前的备份都还在")), qPrintable(failed.errors));
        QCOMPARE(backupFiles(), before);
        QFile log(backups() + QStringLiteral("/backup.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Trimming first keeps the final line break from making the last entry an empty one.
        QVERIFY2(log.readAll().trimmed().split('\n').last().contains("\tfalse\t"), "the failure is not in the log");

        // The server takes the failure with the next run's outcome.
        QVERIFY(m_server->start());
        const OfficeServerCluster::Run next = m_server->subcommand({ QStringLiteral("backup") });
        QVERIFY2(next.exitCode == 0, qPrintable(next.output + next.errors));
        // Exactly one failed run means the failure reached the server once and was not repeated.
        QCOMPARE(superuserValue(QStringLiteral("select count(*) from chengchuan_backup.runs where not succeeded")),
            QStringLiteral("1"));
        // The newest row must be the success, so the earlier failure was entered before it and the
        // latest outcome reads as good.
        QCOMPARE(superuserValue(QStringLiteral("select succeeded::text from chengchuan_backup.runs order by id desc")),
            QStringLiteral("true"));
    }

    void restore_is_refused_while_a_clerk_works()
    {
        // This connection stays open until the slot ends, so the announced clerk is still at work
        // while the restore is tried.
        auto clerk = Database::openServer(m_server->clerkAddress());
        ConnectedClerks::announce(*clerk, QStringLiteral("张三"));
        const OfficeServerCluster::Run run = m_server->subcommand({ QStringLiteral("restore"), m_firstBackup,
            QStringLiteral("--key-file"), m_firstBackup.chopped(4) + QStringLiteral(".key") });
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(
                     QStringLiteral("还有操作员在使用服务器档案：张三（%1）").arg(QSysInfo::machineHostName())),
            qPrintable(run.errors));
        // A refused restore must not leave a second database behind.
        QCOMPARE(databases(), QStringList { QStringLiteral("renshi") });
    }

    void restore_cut_off_leaves_the_archive_serving()
    {
        auto clerk = Database::openServer(m_server->clerkAddress());
        // Written after the first backup, so this row exists in the live archive but not in the
        // file. The tests that follow use it to tell the two apart.
        clerk->execute(QStringLiteral("insert into daily (DailyTitle) values ('恢复失败之前')"));
        // Let go before the restore, so that the key is what stops it and not a clerk at work.
        clerk.reset();
        QTemporaryFile wrongKey;
        QVERIFY(wrongKey.open());
        wrongKey.write(QByteArray(64, 'a') + '\n');
        // Closing writes the buffered key out for the command to read; the file itself stays until
        // wrongKey is destroyed.
        wrongKey.close();
        const OfficeServerCluster::Run run = m_server->subcommand(
            { QStringLiteral("restore"), m_firstBackup, QStringLiteral("--key-file"), wrongKey.fileName() });
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(QStringLiteral("服务器档案“renshi”没有改动")), qPrintable(run.errors));
        QCOMPARE(databases(), QStringList { QStringLiteral("renshi") });
        // The marker row is still there for a new connection, so the live database was neither
        // replaced nor emptied.
        clerk = Database::openServer(m_server->clerkAddress());
        QCOMPARE(
            clerk->scalar(QStringLiteral("select count(*) from daily where DailyTitle='恢复失败之前'")).toInt(), 1);
    }

    void restore_puts_the_backup_in_place_and_keeps_the_old_database()
    {
        // A program whose connection was cut (the clerk's computer slept) does not hold the restore up.
        auto idle = Database::openServer(m_server->clerkAddress());
        // This read proves the connection worked before it is cut. The idle object outlives its
        // server session and learns of the cut only at its next use, after the restore.
        QCOMPARE(idle->scalar(QStringLiteral("select count(*) from daily where DailyTitle='恢复失败之前'")).toInt(), 1);
        // Leaving out pg_backend_pid() keeps the statement from ending its own session.
        QVERIFY(m_server->superuserSql(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where "
                                                      "datname='renshi' and pid<>pg_backend_pid()")));

        const OfficeServerCluster::Run run = m_server->subcommand({ QStringLiteral("restore"), m_firstBackup,
            QStringLiteral("--key-file"), m_firstBackup.chopped(4) + QStringLiteral(".key") });
        QVERIFY2(run.exitCode == 0, qPrintable(run.output + run.errors));
        const QStringList names = databases();
        // The replaced database is set aside under a dated name such as renshi_20250110_0115. In
        // name order the plain renshi comes first, so names[1] is the old one.
        QCOMPARE(names.size(), 2);
        QCOMPARE(names[0], QStringLiteral("renshi"));
        QVERIFY2(QRegularExpression(QStringLiteral("^renshi_\\d{8}_\\d{4}$")).match(names[1]).hasMatch(),
            qPrintable(names.join(' ')));
        // The marker row identifies the database set aside as the one that was serving until now.
        QCOMPARE(superuserValue(QStringLiteral("select count(*) from daily where DailyTitle='恢复失败之前'"), names[1]),
            QStringLiteral("1"));

        // The clerk's account works on the restored archive as before, which lacks the later row.
        auto clerk = Database::openServer(m_server->clerkAddress());
        QCOMPARE(
            clerk->scalar(QStringLiteral("select count(*) from daily where DailyTitle='恢复失败之前'")).toInt(), 0);
        // A row that exists only in the restored database. It shows that clerks can write there,
        // and it serves as a second marker here and in the next test.
        clerk->execute(QStringLiteral("insert into daily (DailyTitle) values ('恢复之后')"));
        QCOMPARE(clerk->scalar(QStringLiteral("select count(*) from daily where DailyTitle='恢复之后'")).toInt(), 1);
        QVERIFY(clerk->scalar(QStringLiteral("select count(*) from operator")).toInt() > 0);
        // The cut program connects again on its next read (which asks to be tried again) and reads
        // the restored archive.
        QVERIFY_THROWS_EXCEPTION(DbError, idle->scalar(QStringLiteral("select 1")));
        // The two counts together place the connection: the restored archive gives 0 and 1, while
        // the old database would give 1 and 0.
        QCOMPARE(idle->scalar(QStringLiteral("select count(*) from daily where DailyTitle='恢复失败之前'")).toInt(), 0);
        QCOMPARE(idle->scalar(QStringLiteral("select count(*) from daily where DailyTitle='恢复之后'")).toInt(), 1);
        // The backups made before are still on record beside the restored archive.
        QVERIFY(clerk->services().serverBackups());
        QVERIFY(clerk->services().serverBackups()->lastGood.isValid());
        // The archive's tables belong to its owner, not to the superuser that ran the restore.
        QCOMPARE(superuserValue(QStringLiteral("select tableowner from pg_tables where tablename='baseinfo'")),
            QStringLiteral("renshi_owner"));
    }

    // The archive's database gone altogether (dropped by mistake): the backup brings it back.
    void restore_brings_back_a_lost_archive()
    {
        // The list already includes the database set aside by the previous test. Finding it
        // unchanged after the restore shows that renshi is back and that no further copy was set
        // aside.
        const QStringList before = databases();
        // PostgreSQL refuses to drop a database that has sessions; force ends them first.
        QVERIFY(m_server->superuserSql(QStringLiteral("drop database renshi with (force)")));
        const OfficeServerCluster::Run run = m_server->subcommand({ QStringLiteral("restore"), m_firstBackup,
            QStringLiteral("--key-file"), m_firstBackup.chopped(4) + QStringLiteral(".key") });
        QVERIFY2(run.exitCode == 0, qPrintable(run.output + run.errors));
        QCOMPARE(databases(), before);
        auto clerk = Database::openServer(m_server->clerkAddress());
        QVERIFY(clerk->scalar(QStringLiteral("select count(*) from operator")).toInt() > 0);
        // That row was written after the earlier restore, so its absence shows the content came
        // from the backup file.
        QCOMPARE(clerk->scalar(QStringLiteral("select count(*) from daily where DailyTitle='恢复之后'")).toInt(), 0);
    }
};

// The guiless main creates a QCoreApplication, so the suite needs no display.
QTEST_GUILESS_MAIN(TestOfficeServerBackup)
#include "tst_officeserverbackup.moc"
