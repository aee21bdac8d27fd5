/*
 * Opens the program's windows over a demo archive, saves a picture of each and finally compares
 * the pictures with those the manual refers to. Nearly all go through save(), which notes the name
 * in m_taken; the printed sheet is rendered without a window and notes itself. That list grows
 * over the whole run, and the last test reads it, so the order of the tests matters. Windows
 * opened by a command are caught by a DialogRunner handler, which takes the picture and closes
 * them with Rejected.
 */
#include "access/ui/AccessCommands.h"
#include "access/ui/Tfrmlogin.h"
#include "base/ui/DialogRunner.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "grid/ui/DataGrid.h"
#include "history/ChangeCaptions.h"
#include "history/ChangeCheckpoint.h"
#include "history/CheckpointSheet.h"
#include "main/ui/TfrmMain.h"
#include "main/ui/TfrmServerJoin.h"
#include "maintenance/ui/Tfrmqitacanshu.h"
#include "records/RecordStore.h"
#include "settings/AppContext.h"
#include "support/DemoArchive.h"
#include "support/LoggedInStart.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// The pictures of the user manual, taken from the real windows over a small demo archive.
// scripts/manual-shots writes them into doc/manual/images (CHENGCHUAN_MANUAL_SHOTS); under
// ctest they go to a temporary folder, so a window that no longer opens fails here, and so
// does a picture the manual shows that nothing takes.
class ManualShotsTest : public QObject {
    Q_OBJECT

private:
    // Holds the pictures when no other folder is given, and the connection file for the join
    // window in either case. It is deleted together with the test object.
    QTemporaryDir m_scratch;
    QString m_out;
    // Shared by all tests of the run. A name is added only after its picture has been written, so
    // a failed picture counts as missing at the end too.
    QStringList m_taken;

    // A picture shows the folders of an installed program, never the test's own.
    static void showInstalledFolders(QWidget& window)
    {
        // Matches /tmp and the one folder below it: "/tmp/abc/backup" becomes
        // "/home/renshi/.local/share/chengchuan/backup". A path that does not lie under /tmp is
        // left as it is.
        static const QRegularExpression testFolder(QStringLiteral("/tmp/[^/\\s]+/"));
        const QString installed = QStringLiteral("/home/renshi/.local/share/chengchuan/");
        // The text in the window itself is changed, not only its picture. Whatever the window does
        // afterwards, such as opening a second one, starts from the changed text.
        for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
            if (edit->text().contains(testFolder))
                edit->setText(QString(edit->text()).replace(testFolder, installed));
        }
        for (QLabel* label : window.findChildren<QLabel*>()) {
            if (label->text().contains(testFolder))
                label->setText(QString(label->text()).replace(testFolder, installed));
        }
    }

    // A failing check in here leaves save() but not the test that called it. The name is then not
    // noted, and the comparison with the manual reports the picture once more.
    void save(QWidget& window, const QString& picture)
    {
        showInstalledFolders(window);
        window.show();
        // The wait lets the event loop lay out and paint the window; grabbed at once, it could
        // still be unfinished.
        QTest::qWait(80);
        QPixmap pixmap = window.grab();
        // Also refuses a picture too small to show a real window, such as one that came out
        // collapsed.
        QVERIFY2(!pixmap.isNull() && pixmap.width() > 100 && pixmap.height() > 60, qPrintable(picture));
        QVERIFY2(pixmap.save(QDir(m_out).filePath(picture)), qPrintable(picture));
        m_taken << picture;
    }

    // Windows of work on the archive file, which a server archive does not open
    // (tst_serverfileonly): taken on the file alone.
    static QStringList fileOnlyPictures()
    {
        return { QStringLiteral("backup.png"), QStringLiteral("restore.png") };
    }

    // The demo archive as an office would have it: its filling is no clerk's change, a few
    // clerks' changes are.
    static void demoArchive(Database& db)
    {
        {
            // The pause lasts as long as this object. The braces end it before the changes below,
            // which are meant to appear in the history.
            ChangePause pause(db);
            DemoArchive::fill(db);
        }
        const qint64 id = db.scalar(QStringLiteral("select id from baseinfo order by id limit 1")).toLongLong();
        PersonnelRecord record = RecordStore::load(db, id);
        // Read before the edits and passed to update() beside the record. The contract below uses
        // the same number, so it belongs to the person just changed.
        const QString number = record.text(QStringLiteral("BID"));
        record.setValue(QStringLiteral("Mobile"), QStringLiteral("13905710088"));
        record.setValue(QStringLiteral("Address"), QStringLiteral("澄川市湖滨路 16 号 3 幢 502 室"));
        RecordStore::update(db, record, number);
        {
            // The scope names the module and the kind of change for the insert below, which is
            // plain SQL and says neither. It ends with the braces, so the newcomer does not come
            // under contracts.
            ChangeScope scope(db, ChangeKind::ofModule(QStringLiteral("劳动合同"), QStringLiteral("新增")));
            db.execute(QStringLiteral("insert into ldht (BID, StartDate, EndDate, Syqz) "
                                      "values (?, '2026-07-01', '2029-06-30', '2026-12-31')"),
                { number });
        }
        PersonnelRecord newcomer;
        newcomer.setValue(QStringLiteral("BID"), QStringLiteral("0099"));
        newcomer.setValue(QStringLiteral("Name"), QStringLiteral("林晓雯"));
        newcomer.setValue(QStringLiteral("Sex"), QStringLiteral("女"));
        newcomer.setValue(QStringLiteral("Department"), QStringLiteral("财务部"));
        RecordStore::insert(db, newcomer);
    }

    // The pictures the manual shows, from its own text.
    static QStringList picturesOfTheManual()
    {
        QFile manual(QStringLiteral(REPO_DIR "/doc/manual/index.html"));
        // An unreadable manual gives one name that no picture has. An empty list would let the
        // final comparison pass without having compared anything.
        if (!manual.open(QIODevice::ReadOnly))
            return { QStringLiteral("<no manual>") };
        QStringList names;
        // Takes the file name out of each image tag: <img class="wide" src="images/main.png">
        // gives main.png. The [^>]* part keeps the search within one tag, and pictures from other
        // folders are not counted.
        QRegularExpression image(QStringLiteral("<img[^>]*src=\"images/([^\"]+)\""));
        for (const QRegularExpressionMatch& match : image.globalMatch(QString::fromUtf8(manual.readAll())))
            names << match.captured(1);
        // A picture shown twice in the manual needs to be taken only once, and sorting gives the
        // failure message a steady order.
        names.removeDuplicates();
        names.sort();
        return names;
    }

private slots:
    void initTestCase()
    {
        // Unset and empty are treated alike: both lead to the temporary folder, so a plain test
        // run never writes into the manual.
        m_out = qEnvironmentVariable("CHENGCHUAN_MANUAL_SHOTS");
        if (m_out.isEmpty())
            m_out = m_scratch.path();
        QVERIFY(QDir().mkpath(m_out));
    }

    void login_window()
    {
        TestProgramFolder folder;
        Tfrmlogin window;
        save(window, QStringLiteral("login.png"));
    }

    void windows_opened_from_the_main_window_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("button"); // pressed in the window, opening a second one
        QTest::addColumn<QString>("secondPicture");
        // Plain C strings keep the table below short; they become QStrings when the rows are
        // added.
        struct Row {
            const char* command;
            const char* picture;
            const char* button;
            const char* second;
        };
        // An empty button means that the command yields one picture. With "hetong", the window
        // becomes contracts.png, then AddBtn is pressed in it and the window that opens becomes
        // contract_add.png.
        const Row rows[] = {
            { "modifypass", "password.png", "", "" },
            { "addordeloper", "operators.png", "", "" },
            { "quanxianset", "rights.png", "", "" },
            { "infoset", "orginfo.png", "", "" },
            { "zidingyiset", "customnames.png", "", "" },
            { "qitaset", "params.png", "", "" },
            { "grid_set", "gridset.png", "", "" },
            { "nationset", "referencelist.png", "", "" },
            { "depaset", "departments.png", "", "" },
            { "addnew", "baseadd.png", "", "" },
            { "modify", "baseedit.png", "", "" },
            { "searchinfo", "search.png", "", "" },
            { "export", "export.png", "", "" },
            { "fromexcel", "import.png", "", "" },
            { "print_all", "preview.png", "", "" },
            { "hetong", "contracts.png", "AddBtn", "contract_add.png" },
            { "qingjia", "leave.png", "", "" },
            { "gongzi", "salary.png", "", "" },
            { "diaodong", "transfer.png", "", "" },
            { "diaodongsearch", "transferlog.png", "PrintEditBtn", "designer.png" },
            { "lizhi", "resign.png", "", "" },
            { "lizhihistory", "archive.png", "", "" },
            { "fuzhi", "reinstate.png", "", "" },
            { "depatong", "stats.png", "", "" },
            { "databuckup", "backup.png", "", "" },
            { "datarestore", "restore.png", "", "" },
            { "tongxunlu", "addressbook.png", "", "" },
            { "richangjishi", "notes.png", "", "" },
            { "postcode", "postcode.png", "", "" },
            { "idlookup", "idlookup.png", "", "" },
            { "calendar", "calendar.png", "", "" },
            { "about", "about.png", "", "" },
            { "biangeng", "history.png", "ProofBtn", "proof.png" },
        };
        // On a server the backup and restore rows are left out, as their commands open no window
        // there. Each row is named after its picture, so a failure says which one is affected.
        for (const Row& row : rows)
            if (!TestServer::enabled() || !fileOnlyPictures().contains(QString::fromLatin1(row.picture)))
                QTest::newRow(row.picture) << QString::fromLatin1(row.command) << QString::fromLatin1(row.picture)
                                           << QString::fromLatin1(row.button) << QString::fromLatin1(row.second);
    }

    void windows_opened_from_the_main_window()
    {
        QFETCH(QString, command);
        QFETCH(QString, picture);
        QFETCH(QString, button);
        QFETCH(QString, secondPicture);
        TestProgramFolder folder;
        demoArchive(folder.db());
        ScriptedMessages messages;
        for (int i = 0; i < 20; ++i)
            messages.answerNext(false); // nothing is changed on the way
        TfrmMain main(loggedIn());
        main.resize(1180, 720);
        main.show();
        QTRY_VERIFY(main.startupDone());
        // Rows count from 0, so this is the second person in the list. Commands that work on a
        // person need a selected row to have something to open.
        main.grid()->view()->selectRow(1);

        QStringList opened;
        // Entered again while the first call is still running, when the pressed button opens
        // another window. The number of names in opened tells the two apart: 1 is the command's
        // own window, 2 the one behind the button. Later ones are closed without a picture.
        DialogRunner::setHandler([&](QDialog& dialog) {
            opened << dialog.objectName();
            if (opened.size() == 1) {
                // The first picture is taken before the press, so the second window cannot change
                // or cover what it shows.
                save(dialog, picture);
                if (!button.isEmpty()) {
                    // A button that is not found is passed over here. The count of opened windows
                    // after the command then reports it by name.
                    auto* press = dialog.findChild<QAbstractButton*>(button);
                    if (press)
                        press->click();
                }
            } else if (opened.size() == 2) {
                save(dialog, secondPicture);
            }
            return int(QDialog::Rejected);
        });
        main.runCommand(command);
        // The handler refers to local variables of this test, so it has to go before they do.
        DialogRunner::setHandler(nullptr);
        // If no window came, the last message usually holds the reason, so it is added to the
        // failure text.
        QVERIFY2(!opened.isEmpty(), qPrintable(command + " opened no window: " + messages.lastText()));
        if (!button.isEmpty())
            QVERIFY2(opened.size() >= 2, qPrintable(button + " opened no window: " + messages.lastText()));
        // A command may open its window but not raise a message on the way. The answers queued
        // above do not make one acceptable.
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.lastText()));
    }

    void main_window_with_the_demo_archive()
    {
        TestProgramFolder folder;
        demoArchive(folder.db());
        TfrmMain main(loggedIn());
        main.resize(1180, 720);
        main.show();
        QTRY_VERIFY(main.startupDone());
        // Selected as in the tests of the commands, so the picture shows the list with a person
        // picked out.
        main.grid()->view()->selectRow(1);
        save(main, QStringLiteral("main.png"));
    }

    // The join window as a clerk sees it once the connection file is chosen.
    void server_join_window()
    {
        TestProgramFolder folder;
        // Put into the scratch folder and not into the picture folder, so it never ends up among
        // the manual's images.
        const QString link = m_scratch.filePath(QStringLiteral("renshi.cclink"));
        QFile file(link);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("host=hr-server.office.lan\nport=5432\ndatabase=renshi\nuser=renshi_clerk\n"
                   "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n");
        // Closed before it is loaded: until then the text may still be in the buffer of QFile and
        // not in the file that the window reads.
        file.close();
        TfrmServerJoin window(folder.path());
        QVERIFY(window.loadFile(link));
        save(window, QStringLiteral("joinserver.png"));
    }

    void archive_key_page()
    {
        TestProgramFolder folder;
        demoArchive(folder.db());
        Tfrmqitacanshu window;
        auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        QVERIFY(pages);
        // The key page is reached as the last tab: with five tabs the index is 4. A page added
        // behind it would be photographed in its place.
        pages->setCurrentIndex(pages->count() - 1);
        save(window, QStringLiteral("archivekey.png"));
    }

    void checkpoint_sheet_as_printed()
    {
        TestProgramFolder folder;
        demoArchive(folder.db());
        ReportEngine engine
            = CheckpointSheet::engine(QStringLiteral("澄川市示范单位"), ChangeCheckpoints::make(folder.db()));
        // Page numbers start at 0, so this is the first page. The cut below multiplies before it
        // divides, because 62 / 100 alone is 0 in whole numbers: a height of 700 gives 700 * 62 /
        // 100 = 434.
        const QImage page = engine.renderPage(0, 60);
        const QString picture = QStringLiteral("checkpoint_sheet.png");
        // The upper part holds all there is; the rest of the page is blank paper.
        QVERIFY(page.copy(0, 0, page.width(), page.height() * 62 / 100).save(QDir(m_out).filePath(picture)));
        // There is no window here for save() to grab, so the name is noted by hand; without this
        // the sheet would be reported as missing.
        m_taken << picture;
    }

    // Has to stay the last slot, since QtTest runs them in the order of declaration and this one
    // judges what the others have noted. Run on its own it finds m_taken empty and fails.
    void every_picture_of_the_manual_is_taken()
    {
        QStringList missing;
        for (const QString& name : picturesOfTheManual())
            if (!m_taken.contains(name) && !(TestServer::enabled() && fileOnlyPictures().contains(name)))
                missing << name;
        // The names are collected first and reported together, so one run shows every picture that
        // is lacking.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

QTEST_MAIN(ManualShotsTest)
#include "tst_manualshots.moc"
