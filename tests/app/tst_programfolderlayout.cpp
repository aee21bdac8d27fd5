/*
 * Checks that laying out the program folder delivers files once and afterwards never overwrites
 * what is already there. Before each test, init() rebuilds a private copy of the delivered files;
 * layOut() then runs the real CMake script from that copy into an app folder, and the tests
 * compare the two sides byte for byte. Changing the copy between two runs of layOut() plays an
 * update, changing the app folder plays the user. A delivery that differs from the file in use
 * must appear beside it with the ending ".new".
 */
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The build's layout step, run as the build runs it, on a copy of the delivered files so that a
// newer delivery can be simulated.
class ProgramFolderLayoutTest : public QObject {
    Q_OBJECT

private:
    // Holds repo/, the copied delivery, and app/, the program folder the script writes. Working on
    // a copy keeps the source tree unchanged.
    QTemporaryDir m_dir;

    QString delivered(const QString& relative) const
    {
        return m_dir.filePath(QStringLiteral("repo/") + relative);
    }

    // An empty argument gives the program folder itself, which offers() uses as its starting
    // point.
    QString program(const QString& relative) const
    {
        return m_dir.filePath(QStringLiteral("app/") + relative);
    }

    // A missing file yields the marker text, so comparing it with real content fails visibly.
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray("<unreadable>");
        return file.readAll();
    }

    // The settings without their section [database], which holds the folder's own key.
    static QString withoutKeySection(const QByteArray& settings)
    {
        // Drops the header and everything up to the next '[':
        // "[database]\nkey=ab\n[organisation]\n" becomes "[organisation]\n". What is left can be
        // compared although every archive has a key of its own.
        return QString::fromUtf8(settings).remove(QRegularExpression(QStringLiteral("\\[database\\][^\\[]*")));
    }

    // Replaces the whole content; a test that wants to append passes the old bytes plus the
    // addition.
    static void write(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    static void copyFolder(const QString& from, const QString& to)
    {
        QDir().mkpath(to);
        // Without the Subdirectories flag only files directly in the folder are copied.
        // QFile::copy does not overwrite, so the target has to be empty, which init() sees to.
        QDirIterator it(from, QDir::Files);
        while (it.hasNext()) {
            QString file = it.next();
            QVERIFY(QFile::copy(file, QDir(to).filePath(it.fileName())));
        }
    }

    // Every file of the program folder with a name ending in ".new", relative to it.
    QStringList offers() const
    {
        // Subfolders are searched too, since templates live in report/. Sorting makes the result
        // comparable with a fixed list.
        QStringList found;
        QDirIterator it(program(QString()), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QString file = it.next();
            if (file.endsWith(QStringLiteral(".new")))
                found << QDir(program(QString())).relativeFilePath(file);
        }
        found.sort();
        return found;
    }

    void layOut() const
    {
        QString cmake = qEnvironmentVariable("CHENGCHUAN_CMAKE");
        QString makedb = qEnvironmentVariable("CHENGCHUAN_MAKEDB");
        QVERIFY2(!cmake.isEmpty() && !makedb.isEmpty(), "run under ctest (CHENGCHUAN_CMAKE, CHENGCHUAN_MAKEDB)");
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The definitions have to come before -P, because CMake passes on to a script only the
        // variables defined ahead of it.
        process.start(cmake,
            { QStringLiteral("-DREPO_DIR=") + m_dir.filePath(QStringLiteral("repo")),
                QStringLiteral("-DAPP_DIR=") + m_dir.filePath(QStringLiteral("app")),
                QStringLiteral("-DMAKEDB=") + makedb, QStringLiteral("-P"),
                QStringLiteral(REPO_DIR "/cmake/LayOutAppFolder.cmake") });
        QVERIFY(process.waitForFinished(120000));
        // After a crash the exit code means nothing, so the exit status is checked first. The
        // merged output of the script becomes the failure message.
        QVERIFY2(
            process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, process.readAll().constData());
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Runs before every test and takes the directory itself away as well, hence the mkpath
        // that follows. The app folder is not recreated here; the script starts without one.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        copyFolder(QStringLiteral(REPO_DIR "/report"), delivered(QStringLiteral("report")));
        copyFolder(QStringLiteral(REPO_DIR "/data"), delivered(QStringLiteral("data")));
    }

    void first_layout_delivers_every_file_and_a_database()
    {
        layOut();
        QStringList names = QDir(delivered(QStringLiteral("report"))).entryList(QDir::Files);
        // Shows that the list is not empty, otherwise the loop below would pass without comparing
        // anything.
        QVERIFY(names.contains(QStringLiteral("baseinfo.rmf")));
        for (const QString& name : names)
            QCOMPARE(
                bytes(program(QStringLiteral("report/") + name)), bytes(delivered(QStringLiteral("report/") + name)));
        for (const char* name : { "regioncode.dat", "background.jpg", "人事资料导入模板.xls" }) {
            QString file = QString::fromUtf8(name);
            QCOMPARE(bytes(program(file)), bytes(delivered(QStringLiteral("data/") + file)));
        }
        // The settings are the delivered ones with the new archive's own key added.
        QByteArray settings = bytes(program(QStringLiteral("chengchuan.ini")));
        // The two lines must follow each other directly: the key is kept in the settings file and
        // written right after the entry that says so.
        QVERIFY2(settings.contains("key_store=file\nkey="), settings.constData());
        QCOMPARE(
            withoutKeySection(settings), withoutKeySection(bytes(delivered(QStringLiteral("data/chengchuan.ini")))));
        QVERIFY(QFileInfo(program(QStringLiteral("persondata.mdb"))).size() > 0);
        // On a first layout nothing can differ from the delivery, so no file may be offered.
        QCOMPARE(offers(), QStringList());
        // The key and the archive are for the user alone.
        for (const char* name : { "chengchuan.ini", "persondata.mdb" })
            QCOMPARE(QFile::permissions(program(QString::fromUtf8(name))),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }

    void a_second_layout_keeps_what_the_user_changed_and_offers_deliveries_beside()
    {
        layOut();
        // Kept to prove that a second run neither rebuilds the archive nor alters a byte of it.
        QByteArray database = bytes(program(QStringLiteral("persondata.mdb")));
        QByteArray oldContract = bytes(delivered(QStringLiteral("report/ldht.rmf")));

        // The clerk saves a template in the designer, edits the settings and swaps the picture.
        QByteArray designed = bytes(program(QStringLiteral("report/baseinfo.rmf"))) + "\n# moved the photo\n";
        // From here on four files in use differ from the delivery: this template, the settings,
        // the picture and, once the delivery is changed below, the contract template.
        write(program(QStringLiteral("report/baseinfo.rmf")), designed);
        write(program(QStringLiteral("chengchuan.ini")),
            bytes(program(QStringLiteral("chengchuan.ini"))) + "\n[organisation]\ntitle=某单位\n");
        write(program(QStringLiteral("background.jpg")), "the clerk's own picture");
        // A deleted file is not treated as a user's change: it is delivered again and gets no
        // ".new" beside it.
        QFile::remove(program(QStringLiteral("regioncode.dat")));
        // An update delivers a newer contract template the clerk never touched.
        QByteArray newContract = oldContract + "\n# newer delivery\n";
        write(delivered(QStringLiteral("report/ldht.rmf")), newContract);

        layOut();
        QCOMPARE(bytes(program(QStringLiteral("report/baseinfo.rmf"))), designed);
        QCOMPARE(bytes(program(QStringLiteral("report/baseinfo.rmf.new"))),
            bytes(delivered(QStringLiteral("report/baseinfo.rmf"))));
        // Even an untouched file is not replaced by a newer delivery; the new version is only
        // offered.
        QCOMPARE(bytes(program(QStringLiteral("report/ldht.rmf"))), oldContract);
        QCOMPARE(bytes(program(QStringLiteral("report/ldht.rmf.new"))), newContract);
        QVERIFY(bytes(program(QStringLiteral("chengchuan.ini"))).contains("某单位"));
        QCOMPARE(bytes(program(QStringLiteral("background.jpg"))), QByteArray("the clerk's own picture"));
        QCOMPARE(
            bytes(program(QStringLiteral("regioncode.dat"))), bytes(delivered(QStringLiteral("data/regioncode.dat"))));
        QCOMPARE(bytes(program(QStringLiteral("persondata.mdb"))), database);
        // The complete list, so an offer too many fails as well. The restored regioncode.dat and
        // the unchanged templates are missing from it.
        QCOMPARE(offers(),
            QStringList({ QStringLiteral("background.jpg.new"), QStringLiteral("chengchuan.ini.new"),
                QStringLiteral("report/baseinfo.rmf.new"), QStringLiteral("report/ldht.rmf.new") }));

        // Taking the offer over by hand: the next layout tidies the offer away and changes nothing else.
        QVERIFY(QFile::remove(program(QStringLiteral("report/ldht.rmf"))));
        // Copied, not renamed, so the offer is still there and now equals the file in use. That is
        // the state the next run has to clear up.
        QVERIFY(
            QFile::copy(program(QStringLiteral("report/ldht.rmf.new")), program(QStringLiteral("report/ldht.rmf"))));
        layOut();
        QCOMPARE(bytes(program(QStringLiteral("report/ldht.rmf"))), newContract);
        QVERIFY(!QFile::exists(program(QStringLiteral("report/ldht.rmf.new"))));
        // Only the accepted offer is settled; the user's own template still stays ahead of the
        // delivered one.
        QCOMPARE(bytes(program(QStringLiteral("report/baseinfo.rmf"))), designed);
        QCOMPARE(bytes(program(QStringLiteral("persondata.mdb"))), database);
    }
};

QTEST_MAIN(ProgramFolderLayoutTest)
#include "tst_programfolderlayout.moc"
