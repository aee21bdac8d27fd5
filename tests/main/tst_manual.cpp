/*
 * Scans the manual's HTML pages in the source tree for dead references, loads the start page into
 * the help window, and runs the help command in a program folder that has no manual. The link
 * check and the window check both read attribute values from the raw page text through text() and
 * attribute(), so no HTML parser is involved. The command test goes through the main window's
 * command table, the way the program itself names its commands.
 */
#include "main/ui/MainCommands.h"
#include "main/ui/TfrmHelp.h"
#include "support/DialogScript.h"
#include "support/ScriptedMessages.h"
#include "support/StaffListStandIn.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>

// The user manual delivered with the program (doc/manual, help/ beside the program) and the
// window that shows it.
class ManualTest : public QObject {
    Q_OBJECT

private:
    static QString manualFolder()
    {
        return QStringLiteral(REPO_DIR "/doc/manual");
    }

    // Gives an empty string when the file cannot be opened, so a missing page looks like a page
    // without links; callers that care check for the file first.
    static QString text(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Matches only double-quoted values with white space before the name. That space keeps src
    // from also matching inside data-src.
    static QStringList attribute(const QString& html, const QString& name)
    {
        QStringList values;
        QRegularExpression pattern(QStringLiteral("\\s%1=\"([^\"]*)\"").arg(name));
        for (const QRegularExpressionMatch& match : pattern.globalMatch(html))
            values << match.captured(1);
        return values;
    }

private slots:
    void every_link_and_picture_of_the_manual_resolves()
    {
        QDir folder(manualFolder());
        QStringList pages = folder.entryList({ QStringLiteral("*.html") }, QDir::Files);
        QVERIFY(pages.contains(QStringLiteral("index.html")));
        // Faults are collected and reported together at the end, so one run names every broken
        // reference instead of stopping at the first.
        QStringList broken;
        for (const QString& page : pages) {
            QString html = text(folder.filePath(page));
            for (const QString& source : attribute(html, QStringLiteral("src")))
                if (!QFileInfo(folder.filePath(source)).isFile())
                    broken << page + QStringLiteral(": picture ") + source;
            for (const QString& link : attribute(html, QStringLiteral("href"))) {
                // The prefix http covers https as well. These links leave the manual and are not
                // followed.
                if (link.startsWith(QStringLiteral("http")) || link.startsWith(QStringLiteral("mailto:")))
                    continue;
                // Splits at the first #: "a.html#top" gives file "a.html" and anchor "top", while
                // "#top" gives an empty file and so means the page being read.
                QString file = link.section(QLatin1Char('#'), 0, 0);
                QString anchor = link.section(QLatin1Char('#'), 1);
                QString target = file.isEmpty() ? page : file;
                if (!QFileInfo(folder.filePath(target)).isFile()) {
                    broken << page + QStringLiteral(": link ") + link;
                    continue;
                }
                // An anchor counts only if some element of the target page carries it as its id; a
                // link without an anchor needs just the file.
                if (!anchor.isEmpty()
                    && !attribute(text(folder.filePath(target)), QStringLiteral("id")).contains(anchor))
                    broken << page + QStringLiteral(": anchor ") + link;
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    }

    void the_help_window_shows_the_manual_with_its_pictures()
    {
        TfrmHelp window(QDir(manualFolder()).filePath(QStringLiteral("index.html")));
        window.show();
        QTextBrowser* browser = window.browser();
        QVERIFY(browser->toPlainText().contains(QStringLiteral("澄川人事档案管理系统")));
        QStringList pictures
            = attribute(text(QDir(manualFolder()).filePath(QStringLiteral("index.html"))), QStringLiteral("src"));
        QVERIFY(!pictures.isEmpty());
        for (const QString& picture : pictures) {
            // The browser resolves the relative name against the page it shows and hands back the
            // file's bytes, so an invalid or empty result means the picture would not appear.
            QVariant image = browser->loadResource(QTextDocument::ImageResource, QUrl(picture));
            QVERIFY2(image.isValid() && !image.value<QByteArray>().isEmpty(), qPrintable(picture));
        }

        // A link of the contents moves within the window, and back returns.
        QString anchor
            = attribute(text(QDir(manualFolder()).filePath(QStringLiteral("index.html"))), QStringLiteral("href"))
                  .filter(QRegularExpression(QStringLiteral("^#")))
                  .value(0);
        // value(0) is empty when no link starts with #, which would make the navigation below
        // meaningless.
        QVERIFY(!anchor.isEmpty());
        browser->setSource(QUrl(anchor));
        QVERIFY(browser->isBackwardAvailable());
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("BackBtn"))->isEnabled());
    }

    void the_help_command_reports_a_missing_manual()
    {
        // The test program has no manual beside it.
        TestProgramFolder folder;
        ScriptedMessages messages;
        DialogScript script;
        StaffListStandIn list(folder.db());
        // The loop passes silently over a table without a help command; the message check below is
        // what proves that the command ran.
        for (const MainCommand& command : MainCommands::table(MainWindowActions {}))
            if (command.id == QStringLiteral("help"))
                MainCommands::run(command, list);
        QVERIFY(script.opened().isEmpty());
        QCOMPARE(messages.lastText(), QStringLiteral("找不到使用说明“help/index.html”，重新安装软件可能会解决问题。"));
    }
};

QTEST_MAIN(ManualTest)
#include "tst_manual.moc"
