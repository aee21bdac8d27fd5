/*
 * Writes small source trees into a temporary folder, runs the check-layers script on them as a
 * separate process and compares its exit code and error output with the expected ones. The files
 * column of a data row goes through writeTree to disk, and runCheck returns both results in a Run.
 * The last test skips the writing and hands the script the src folder of the repository.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The standing check of the include arrows between the rooms of src/, run on small source
// trees written for each case and on the repository's own sources.
class CheckLayersTest : public QObject {
    Q_OBJECT

private:
    // The tests expect 0 for a clean tree and 1 for a forbidden include, so the default of -1
    // matches neither and marks a script that did not finish.
    struct Run {
        int exitCode = -1;
        QString errors;
    };

    // Runs the script to its end and blocks meanwhile. REPO_DIR has to be defined as a string
    // literal, because it is joined with the path at compile time.
    static Run runCheck(const QString& sourceFolder)
    {
        QProcess process;
        process.start(QStringLiteral(REPO_DIR "/scripts/check-layers"), { sourceFolder });
        // waitForFinished is also false when the script could not be started. That case, a run of
        // over 60 seconds and a crash all give the default Run, with empty errors.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return {};
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardError()) };
    }

    // Each entry is "path=include,include": a source file under the tree and what it includes.
    static bool writeTree(const QString& root, const QStringList& files)
    {
        for (const QString& entry : files) {
            const QString path = entry.section(QLatin1Char('='), 0, 0);
            // "records/StaffFilter.h=db/Database.h,base/Money.h" gives two includes and
            // "db/Database.h=" gives none; without SkipEmptyParts the latter would give one empty
            // include.
            const QStringList includes = entry.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
            QFileInfo info(QDir(root).filePath(path));
            if (!QDir().mkpath(info.absolutePath()))
                return false;
            QFile file(info.absoluteFilePath());
            if (!file.open(QIODevice::WriteOnly))
                return false;
            // An entry starting with < is written as it stands, as a system include; the others
            // are put in quotes.
            for (const QString& included : includes)
                file.write(included.startsWith(QLatin1Char('<')) ? "#include " + included.toUtf8() + "\n"
                                                                 : "#include \"" + included.toUtf8() + "\"\n");
            file.write("int x;\n");
        }
        return true;
    }

private slots:
    void check_layers_judges_include_arrows_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        // A tree that keeps the order by itself: main/ui includes records/ui, that includes
        // records and base/ui, and records includes db and base. The other rows add files to it,
        // so a complaint can only come from what they add.
        const QStringList rooms { QStringLiteral("db/Database.h="), QStringLiteral("base/Money.h="),
            QStringLiteral("records/StaffFilter.h=db/Database.h,base/Money.h"), QStringLiteral("base/ui/Messages.h="),
            QStringLiteral("records/ui/MainList.h=records/StaffFilter.h,base/ui/Messages.h"),
            QStringLiteral("main/ui/TfrmMain.h=records/ui/MainList.h") };

        QTest::newRow("downward and sideways within a room") << rooms << 0 << QString();
        QTest::newRow("the composition root includes every room") << (rooms
            + QStringList { QStringLiteral("app/main.cpp=main/ui/TfrmMain.h,db/Database.h"),
                QStringLiteral("app/ui/StartUp.cpp=app/main.cpp,main/ui/TfrmMain.h") })
                                                                  << 0 << QString();
        // Four includes that must not be judged: one in angle brackets, a .moc file, a name
        // without a folder, and main/Gone.h, which does not exist in the tree.
        QTest::newRow("system, generated and same-folder includes are no arrows")
            << (rooms + QStringList { QStringLiteral("base/Clock.cpp=<sqlite3.h>,tst_clock.moc,Money.h,main/Gone.h") })
            << 0 << QString();
        QTest::newRow("a foundation value includes a record")
            << (rooms + QStringList { QStringLiteral("base/Clock.cpp=records/StaffFilter.h") }) << 1
            << QStringLiteral("src/base/Clock.cpp includes records/StaffFilter.h: base/ lies below records/");
        // A room and its ui subfolder count as two rooms, with the ui one on top.
        QTest::newRow("a core room includes a window")
            << (rooms + QStringList { QStringLiteral("records/StaffSearch.cpp=records/ui/MainList.h") }) << 1
            << QStringLiteral(
                   "src/records/StaffSearch.cpp includes records/ui/MainList.h: records/ lies below records/ui/");
        QTest::newRow("a lower window room includes the main window")
            << (rooms + QStringList { QStringLiteral("records/ui/SearchRun.cpp=main/ui/TfrmMain.h") }) << 1
            << QStringLiteral("records/ui/ lies below main/ui/");
        QTest::newRow("a room includes the composition root") << (rooms
            + QStringList { QStringLiteral("app/ArchiveOpening.h="),
                QStringLiteral("main/ui/TfrmMain.cpp=app/ArchiveOpening.h") })
                                                              << 1 << QStringLiteral("main/ui/ lies below app/");
        // db/ is held to a stricter rule than the other rooms: base/Money.h is refused, while
        // db/Database.h in the same file is accepted.
        QTest::newRow("the data layer includes a foundation value")
            << (rooms + QStringList { QStringLiteral("db/Statement.cpp=db/Database.h,base/Money.h") }) << 1
            << QStringLiteral(
                   "src/db/Statement.cpp includes base/Money.h: the data layer includes nothing outside src/db");
        QTest::newRow("a folder outside the order")
            << (rooms + QStringList { QStringLiteral("newroom/Thing.cpp=db/Database.h") }) << 1
            << QStringLiteral("the room newroom/ is not in the order of rooms");
        // An unknown room is reported from the including side too, not only for files that lie in
        // it as in the row before.
        QTest::newRow("an include into a folder outside the order")
            << (rooms
                   + QStringList { QStringLiteral("newroom/Thing.h="),
                       QStringLiteral("records/R.cpp=newroom/Thing.h") })
            << 1 << QStringLiteral("src/records/R.cpp includes newroom/Thing.h: the room newroom/ is not in the order");
    }

    void check_layers_judges_include_arrows()
    {
        QFETCH(QStringList, files);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString src = dir.filePath(QStringLiteral("src"));
        QVERIFY(writeTree(src, files));
        Run run = runCheck(src);
        // Checked with QVERIFY2 so that a wrong exit code prints what the script complained about.
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.errors));
        // Rows that expect success have no message, and for them the exit code alone decides.
        // Otherwise a part of the output is enough, which lets rows name only the two rooms.
        if (!message.isEmpty())
            QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    }

    // Fails as soon as a source file of the program breaks the order, and prints the script's own
    // list of complaints.
    void the_program_sources_keep_the_order_of_rooms()
    {
        Run run = runCheck(QStringLiteral(REPO_DIR "/src"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    }
};

// No window is opened here, so a core application object is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(CheckLayersTest)
#include "tst_checklayers.moc"
