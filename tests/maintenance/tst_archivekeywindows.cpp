/*
 * Works the windows for the archive's key from the administrator's side and then checks the file,
 * the settings and the rows behind them. A marker row in the daily table tells which content an
 * archive holds, and ArchiveRekey::opensWith tells which key its file answers to. Dialogs open
 * inside the call that shows them, so DialogScript gets its steps and ScriptedMessages its answers
 * before the button is clicked or openRestore is called. Each test has its own TestProgramFolder,
 * with its own archive, key and settings file.
 */
#include "db/Database.h"
#include "db/DbError.h"
#include "maintenance/ArchiveRekey.h"
#include "maintenance/ui/ArchiveKeyPage.h"
#include "maintenance/ui/MaintenanceCommands.h"
#include "maintenance/ui/Tfrmqitacanshu.h"
#include "report/ui/ReportPreviewDialog.h"
#include "settings/ArchiveKey.h"
#include "settings/ArchiveKeyStore.h"
#include "support/DialogScript.h"
#include "support/FixedToday.h"
#include "support/PdfText.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// Every "today" in these tests, fixed so that no result moves at midnight.
const QDate kToday(2024, 5, 15);

// The administrator's side of the archive's key: the page 档案密钥 of the parameters window,
// the recovery sheet, the change of key, the reminder after a new key, and the restore of a
// backup made with another key.
namespace {

QString marker(Database& db)
{
    return db.scalar(QStringLiteral("select DailyTitle from daily where DailyType='marker'")).toString();
}

// The old marker is deleted first, so that there is one row at most and marker() cannot pick up an
// earlier text.
void setMarker(Database& db, const QString& text)
{
    db.execute(QStringLiteral("delete from daily where DailyType='marker'"));
    db.execute(QStringLiteral("insert into daily (DailyType, DailyTitle) values ('marker', ?)"), { text });
}

QTabWidget* pages(QWidget& window)
{
    return window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
}

// The sheet the preview shows, saved as PDF from it.
DialogScript::Step savePdf(const QString& pdf)
{
    // The path is captured by value because the step runs after savePdf() has returned. The cast
    // below is unchecked, so the step may be registered for ReportPreviewDialog alone.
    return [pdf](QDialog& dialog) {
        static_cast<ReportPreviewDialog&>(dialog).exportPdf(pdf);
        return int(QDialog::Accepted);
    };
}

} // namespace

class ArchiveKeyWindowsTest : public QObject {
    Q_OBJECT

    FixedToday m_today { kToday };

private slots:
    // On a server: the key of the archive file; a server archive has none of the program.
    void init()
    {
        // QSKIP in init() skips the test function that was about to run, so this applies to the
        // whole class.
        if (TestServer::enabled())
            QSKIP("the key of the archive file; a server archive has none of the program");
    }

    void the_key_page_is_the_administrators_alone_data()
    {
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<bool>("shown");
        QTest::newRow("administrator") << QStringLiteral("管理员") << true;
        QTest::newRow("another operator") << QStringLiteral("录入员") << false;
    }

    void the_key_page_is_the_administrators_alone()
    {
        QFETCH(QString, operatorName);
        QFETCH(bool, shown);
        TestProgramFolder folder;
        // The operator is set before the window is built, since the pages are looked at straight
        // after its construction.
        folder.context().session().CurrentOperator = operatorName;
        Tfrmqitacanshu window;
        QStringList titles;
        for (int i = 0; i < pages(window)->count(); ++i)
            titles << pages(window)->tabText(i);
        QCOMPARE(titles.contains(QStringLiteral("档案密钥")), shown);
        // Without the page there is no field for the key's place to look at.
        if (!shown)
            return;
        auto* place = window.findChild<QLineEdit*>(QStringLiteral("KeyPlaceEdt"));
        QVERIFY(place && place->isReadOnly());
        QCOMPARE(place->text(), ArchiveKeyStore::placeText(KeyPlace::SettingsFile));
    }

    void the_recovery_sheet_shows_the_key_in_groups_with_title_and_date()
    {
        TestProgramFolder folder;
        ArchiveKeyStore store(folder.context().folder().settingsFile());
        // Marked as due beforehand, so that the last check can show that printing the sheet clears
        // the mark.
        store.setRecoverySheetDue(true);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        DialogScript script;
        script.on(QStringLiteral("ReportPreviewDialog"), savePdf(pdf));
        Tfrmqitacanshu window;
        pages(window)->setCurrentIndex(pages(window)->count() - 1);
        window.findChild<QPushButton*>(QStringLiteral("PrintKeyBtn"))->click();

        QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("档案密钥恢复单")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("澄川市示范单位")), qPrintable(text));
        QVERIFY2(text.contains(kToday.toString(QStringLiteral("yyyy-MM-dd"))), qPrintable(text));
        // Each group line has to be found unbroken in the PDF, since the administrator will type
        // the key from what is printed.
        for (const QString& line : ArchiveKey::groupedLines(folder.db().key()))
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" in ") + text));
        // It holds the key: for its owner alone.
        QCOMPARE(
            QFile::permissions(pdf) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
            QFile::Permissions());
        // The mark is in the settings file, where the window cleared it; this store object was
        // made before the window and still sees the change.
        QVERIFY(!store.recoverySheetDue());
    }

    void changing_the_key_keeps_the_rows_and_the_old_key_opens_nothing_more()
    {
        TestProgramFolder folder;
        setMarker(folder.db(), QStringLiteral("before the change"));
        // Taken before the click, because db().key() gives the new key afterwards.
        const QString oldKey = folder.db().key();
        const QString live = folder.context().folder().databaseFile();
        ScriptedMessages messages;
        // The yes to the question whether the key is to be changed.
        messages.answerNext(true);
        QTemporaryDir dir;
        DialogScript script;
        script.on(QStringLiteral("ReportPreviewDialog"), savePdf(dir.filePath(QStringLiteral("new.pdf"))));
        Tfrmqitacanshu window;
        window.findChild<QPushButton*>(QStringLiteral("ChangeKeyBtn"))->click();

        QCOMPARE(
            messages.lastText(), QStringLiteral("档案密钥已更换。旧的密钥恢复单已经作废，请立即打印新的密钥恢复单！"));
        const QString newKey = folder.db().key();
        QVERIFY(newKey != oldKey);
        // Read over the connection that was open before the change, which has to go on working
        // with the new key.
        QCOMPARE(marker(folder.db()), QStringLiteral("before the change"));
        QCOMPARE(folder.context().settings().databaseKey, newKey);
        // The three places that know the key must agree: the open archive and the settings in
        // memory were checked above, the file on disk here, and the settings file is read afresh
        // below. The old key moves to the former ones and is not lost.
        QVERIFY(!ArchiveRekey::opensWith(live, oldKey));
        ArchiveKeys keys = ArchiveKeyStore(folder.context().folder().settingsFile()).read();
        QCOMPARE(keys.current, newKey);
        QVERIFY(keys.former.contains(oldKey));
        // The new sheet was offered at once.
        QCOMPARE(script.opened(), QStringList { QStringLiteral("ReportPreviewDialog") });
        // The sheet must carry the new key; one printed from the old would be useless from now on.
        QVERIFY(pdfText(dir.filePath(QStringLiteral("new.pdf"))).contains(ArchiveKey::groupedLines(newKey).first()));
    }

    void answering_no_changes_no_key()
    {
        TestProgramFolder folder;
        const QString oldKey = folder.db().key();
        ScriptedMessages messages;
        // The click ends at the question: the connection and the file both keep the old key.
        messages.answerNext(false);
        Tfrmqitacanshu window;
        window.findChild<QPushButton*>(QStringLiteral("ChangeKeyBtn"))->click();
        QCOMPARE(folder.db().key(), oldKey);
        QVERIFY(ArchiveRekey::opensWith(folder.context().folder().databaseFile(), oldKey));
    }

    void the_administrator_is_reminded_once_to_print_the_sheet()
    {
        TestProgramFolder folder;
        ArchiveKeyStore store(folder.context().folder().settingsFile());
        store.setRecoverySheetDue(true);
        ScriptedMessages messages;

        // A start by another operator must neither show the reminder nor use it up, so the mark is
        // still set afterwards.
        folder.context().session().CurrentOperator = QStringLiteral("录入员");
        ArchiveKeyPage::remindIfDue(nullptr);
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(store.recoverySheetDue());

        folder.context().session().CurrentOperator = QStringLiteral("管理员");
        messages.answerNext(false);
        ArchiveKeyPage::remindIfDue(nullptr);
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.lastText().contains(QStringLiteral("密钥恢复单")));
        // Even though the administrator said no, the second call asks nothing and the count stays
        // at 1.
        ArchiveKeyPage::remindIfDue(nullptr);
        QCOMPARE(messages.shown().size(), 1);
    }

    void a_backup_on_another_key_is_restored_with_the_key_typed_from_its_sheet_data()
    {
        QTest::addColumn<bool>("rightKey");
        QTest::newRow("the backup's key") << true;
        QTest::newRow("a wrong key") << false;
    }

    void a_backup_on_another_key_is_restored_with_the_key_typed_from_its_sheet()
    {
        QFETCH(bool, rightKey);
        TestProgramFolder folder;
        const QString ownKey = folder.db().key();
        const QString otherKey = ArchiveKey::generate();
        setMarker(folder.db(), QStringLiteral("from the other folder"));
        const QString backup = QDir(folder.path()).filePath(QStringLiteral("P20261201.mdb"));
        // The copy is made between two markers and with another key. After the restore the marker
        // tells whether the backup's rows or the live ones are in the archive.
        ArchiveRekey::writeCopy(folder.db(), backup, otherKey);
        setMarker(folder.db(), QStringLiteral("live"));

        ScriptedMessages messages;
        messages.answerNext(true);
        DialogScript script;
        // The steps capture by reference, which works because the locals outlive openRestore().
        // The click on RestoreBtn opens the key window while this step is still running, so the
        // step for TfrmFileKey has to be registered as well before the restore begins.
        script.on(QStringLiteral("Tfrmrestore"), [&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("RestorePathEdt"))->setText(backup);
            dialog.findChild<QPushButton*>(QStringLiteral("RestoreBtn"))->click();
            return dialog.result();
        });
        // The right key is typed as it stands on the sheet, in groups with blanks between them and
        // in capitals, so the window has to accept that form. The wrong one is a freshly generated
        // key: well formed, but not the one of this backup.
        const QString typed
            = rightKey ? ArchiveKey::groupedLines(otherKey).join(QLatin1Char(' ')).toUpper() : ArchiveKey::generate();
        script.on(QStringLiteral("TfrmFileKey"), [&](QDialog& dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("FileKeyEdt")), typed);
            dialog.findChild<QPushButton*>(QStringLiteral("OkBtn"))->click();
            return dialog.result();
        });

        RestoreOutcome outcome = openRestore(nullptr);

        QVERIFY(script.opened().contains(QStringLiteral("TfrmFileKey")));
        // True of both rows: a restore takes over the rows of the backup but not its key.
        QCOMPARE(folder.db().key(), ownKey);
        if (!rightKey) {
            QCOMPARE(outcome, RestoreOutcome::NotRestored);
            QCOMPARE(messages.lastText(), QStringLiteral("准备恢复的备份数据文件可能不合法，不能恢复！"));
            // After a wrong key the live rows are untouched.
            QCOMPARE(marker(folder.db()), QStringLiteral("live"));
            return;
        }
        QCOMPARE(outcome, RestoreOutcome::ProgramMustEnd);
        QCOMPARE(messages.lastText(), QStringLiteral("数据恢复成功！请重新登陆软件。。。"));
        QCOMPARE(marker(folder.db()), QStringLiteral("from the other folder"));
        // The restored file is kept under the archive's own key, and the key of the backup does
        // not open it.
        QVERIFY(ArchiveRekey::opensWith(folder.context().folder().databaseFile(), ownKey));
        QVERIFY(!ArchiveRekey::opensWith(folder.context().folder().databaseFile(), otherKey));
    }

    void a_backup_on_the_delivered_key_is_restored_on_the_archives_key_and_the_clerk_told()
    {
        TestProgramFolder folder;
        const QString ownKey = folder.db().key();
        setMarker(folder.db(), QStringLiteral("from an earlier version"));
        const QString backup = QDir(folder.path()).filePath(QStringLiteral("P20200101.mdb"));
        ArchiveRekey::writeCopy(folder.db(), backup, QStringLiteral("pzqk_462"));
        setMarker(folder.db(), QStringLiteral("live"));
        ScriptedMessages messages;
        // One yes is enough here; no key window has a step in this script, and none may open.
        messages.answerNext(true);
        DialogScript script;
        script.on(QStringLiteral("Tfrmrestore"), [&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("RestorePathEdt"))->setText(backup);
            dialog.findChild<QPushButton*>(QStringLiteral("RestoreBtn"))->click();
            return dialog.result();
        });

        // The same end as with a typed key: the program must be started again.
        QCOMPARE(openRestore(nullptr), RestoreOutcome::ProgramMustEnd);

        // No key was asked for: the key every earlier version delivered is tried.
        QVERIFY(!script.opened().contains(QStringLiteral("TfrmFileKey")));
        QCOMPARE(marker(folder.db()), QStringLiteral("from an earlier version"));
        QVERIFY(ArchiveRekey::opensWith(folder.context().folder().databaseFile(), ownKey));
        QVERIFY(!ArchiveRekey::opensWith(folder.context().folder().databaseFile(), QStringLiteral("pzqk_462")));
        // Looked for among all the messages, not just the last, because the success message is
        // shown as well. The text names the backup file, since that one keeps its old key after
        // the restore.
        QVERIFY(messages.contains(QStringLiteral(
            "所选备份使用的是旧版程序随附的公开密钥，任何人都能打开它。恢复时已改用本档案自己的密钥保存；"
            "原来的备份文件“P20200101.mdb”仍然可以被打开，不再需要时请删除。")));
    }
};

QTEST_MAIN(ArchiveKeyWindowsTest)
#include "tst_archivekeywindows.moc"
