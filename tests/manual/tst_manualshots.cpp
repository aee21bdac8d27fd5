#include "access/ui/AccessCommands.h"
#include "access/ui/Tfrmlogin.h"
#include "base/ui/DialogRunner.h"
#include "settings/AppContext.h"
#include "main/ui/TfrmServerJoin.h"
#include "grid/ui/DataGrid.h"
#include "main/ui/TfrmMain.h"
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
#include <QRegularExpression>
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
    QTemporaryDir m_scratch;
    QString m_out;
    QStringList m_taken;

    void save(QWidget& window, const QString& picture)
    {
        window.show();
        QTest::qWait(80);
        QPixmap pixmap = window.grab();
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

    // The pictures the manual shows, from its own text.
    static QStringList picturesOfTheManual()
    {
        QFile manual(QStringLiteral(REPO_DIR "/doc/manual/index.html"));
        if (!manual.open(QIODevice::ReadOnly))
            return { QStringLiteral("<no manual>") };
        QStringList names;
        QRegularExpression image(QStringLiteral("<img[^>]*src=\"images/([^\"]+)\""));
        for (const QRegularExpressionMatch& match : image.globalMatch(QString::fromUtf8(manual.readAll())))
            names << match.captured(1);
        names.removeDuplicates();
        names.sort();
        return names;
    }

private slots:
    void initTestCase()
    {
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
        struct Row {
            const char* command;
            const char* picture;
            const char* button;
            const char* second;
        };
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
        };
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
        DemoArchive::fill(folder.db());
        ScriptedMessages messages;
        for (int i = 0; i < 20; ++i)
            messages.answerNext(false); // nothing is changed on the way
        TfrmMain main(loggedIn());
        main.resize(1180, 720);
        main.show();
        QTRY_VERIFY(main.startupDone());
        main.grid()->view()->selectRow(1);

        QStringList opened;
        DialogRunner::setHandler([&](QDialog& dialog) {
            opened << dialog.objectName();
            if (opened.size() == 1) {
                save(dialog, picture);
                if (!button.isEmpty()) {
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
        DialogRunner::setHandler(nullptr);
        QVERIFY2(!opened.isEmpty(), qPrintable(command + " opened no window: " + messages.lastText()));
        if (!button.isEmpty())
            QVERIFY2(opened.size() >= 2, qPrintable(button + " opened no window: " + messages.lastText()));
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.lastText()));
    }

    void main_window_with_the_demo_archive()
    {
        TestProgramFolder folder;
        DemoArchive::fill(folder.db());
        TfrmMain main(loggedIn());
        main.resize(1180, 720);
        main.show();
        QTRY_VERIFY(main.startupDone());
        main.grid()->view()->selectRow(1);
        save(main, QStringLiteral("main.png"));
    }

    // The join window as a clerk sees it once the connection file is chosen.
    void server_join_window()
    {
        TestProgramFolder folder;
        const QString link = m_scratch.filePath(QStringLiteral("renshi.cclink"));
        QFile file(link);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("host=hr-server.office.lan\nport=5432\ndatabase=renshi\nuser=renshi_clerk\n"
                   "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n");
        file.close();
        TfrmServerJoin window(folder.path());
        QVERIFY(window.loadFile(link));
        save(window, QStringLiteral("joinserver.png"));
    }

    void every_picture_of_the_manual_is_taken()
    {
        QStringList missing;
        for (const QString& name : picturesOfTheManual())
            if (!m_taken.contains(name) && !(TestServer::enabled() && fileOnlyPictures().contains(name)))
                missing << name;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

QTEST_MAIN(ManualShotsTest)
#include "tst_manualshots.moc"
