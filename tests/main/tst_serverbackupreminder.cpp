/*
 * Checks the warning and the status line built from the recorded server backups, against a fixed
 * present moment and without a server or a window.
 */
#include "main/ServerBackupReminder.h"

#include <QtTest>

// What clerks are told of the server's nightly backups, from what the job recorded.
class TestServerBackupReminder : public QObject {
    Q_OBJECT

    const QDateTime m_now = QDateTime(QDate(2027, 1, 5), QTime(9, 0));

private slots:
    // The age of the last good backup decides, not the last result: 47 hours after a failure is
    // still quiet, 48 hours warns. The week row is 171 hours, which from 09:00 on 5 January goes
    // back to 06:00 on 29 December.
    void warning_when_the_last_good_backup_is_too_old_data()
    {
        QTest::addColumn<int>("hoursAgo"); // of the last good backup; -1: none succeeded
        QTest::addColumn<bool>("lastSucceeded");
        QTest::addColumn<QString>("warning"); // empty: none
        QTest::newRow("last night") << 7 << true << QString();
        QTest::newRow("last night's failed, the one before is fine") << 31 << false << QString();
        QTest::newRow("just under two days") << 47 << false << QString();
        QTest::newRow("two days") << 48 << false << QStringLiteral("已经 2 天没有成功备份了");
        QTest::newRow("a week") << 24 * 7 + 3 << true << QStringLiteral("最近一次成功的备份是 2026-12-29 06:00");
        QTest::newRow("never succeeded") << -1 << false << QStringLiteral("服务器档案还没有成功的备份！");
    }
    void warning_when_the_last_good_backup_is_too_old()
    {
        QFETCH(int, hoursAgo);
        QFETCH(bool, lastSucceeded);
        QFETCH(QString, warning);
        ServerBackups backups;
        // For -1 lastGood keeps its default, which stands for no success so far.
        if (hoursAgo >= 0)
            backups.lastGood = m_now.addSecs(-3600 * qint64(hoursAgo));
        backups.lastTried = m_now.addSecs(-3600 * 7);
        backups.lastSucceeded = lastSucceeded;
        const std::optional<QString> text = ServerBackupReminder::warning(backups, m_now);
        // An empty expectation means no warning at all, not a warning with empty text.
        QCOMPARE(text.has_value(), !warning.isEmpty());
        if (text) {
            QVERIFY2(text->contains(warning), qPrintable(*text));
            QVERIFY(text->endsWith(QStringLiteral("请告诉系统管理员检查服务器上每天的备份。")));
        }
    }

    void nothing_is_said_where_no_job_records_backups()
    {
        QVERIFY(!ServerBackupReminder::warning(std::nullopt, m_now));
        QCOMPARE(ServerBackupReminder::statusLine(std::nullopt), QString());
    }

    void status_line_names_the_last_good_backup_and_a_failure_after_it()
    {
        // 31 and 7 hours before 09:00 give 02:00 on the 4th and on the 5th.
        ServerBackups backups { m_now.addSecs(-3600 * 31), m_now.addSecs(-3600 * 7), false };
        QCOMPARE(ServerBackupReminder::statusLine(backups),
            QStringLiteral("最近一次成功的服务器备份：2027-01-04 02:00\n最近一次备份（2027-01-05 02:00）没有成功"));
        // Once the latest try is the good one, the second line about a failure disappears.
        backups.lastSucceeded = true;
        backups.lastGood = backups.lastTried;
        QCOMPARE(
            ServerBackupReminder::statusLine(backups), QStringLiteral("最近一次成功的服务器备份：2027-01-05 02:00"));
        QCOMPARE(ServerBackupReminder::statusLine(ServerBackups { {}, backups.lastTried, false }),
            QStringLiteral("服务器档案还没有成功的备份\n最近一次备份（2027-01-05 02:00）没有成功"));
    }
};

// Nothing here needs a widget, so a core application is enough.
QTEST_GUILESS_MAIN(TestServerBackupReminder)
#include "tst_serverbackupreminder.moc"
