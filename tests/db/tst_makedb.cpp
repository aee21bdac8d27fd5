#include "access/PasswordHash.h"
#include "archivebuilder/DeliveredDatabase.h"
#include "support/TestProgramFolder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// An existing database is never replaced, neither by the tool nor by the code behind it.
class MakeDbTest : public QObject {
    Q_OBJECT

private:
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray("<unreadable>");
        return file.readAll();
    }

    struct Run {
        int exitCode = -1;
        QByteArray errors;
    };

    static Run makedb(const QString& target, const QStringList& extra = {})
    {
        Run run;
        QString tool = qEnvironmentVariable("CHENGCHUAN_MAKEDB");
        if (tool.isEmpty()) {
            run.errors = "run under ctest (CHENGCHUAN_MAKEDB)";
            return run;
        }
        // makedb keeps the new archive's key in the settings file it is given: a copy of the
        // delivered one, beside the tests' databases rather than among them.
        static QTemporaryDir settingsDir;
        const QString settings = settingsDir.filePath(QStringLiteral("chengchuan.ini"));
        if (!QFile::exists(settings))
            QFile::copy(QStringLiteral(REPO_DIR "/data/chengchuan.ini"), settings);
        QProcess process;
        process.start(tool, QStringList { settings, target } + extra);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            return run;
        run.exitCode = process.exitCode();
        run.errors = process.readAllStandardError();
        return run;
    }

private slots:
    void makedb_refuses_an_existing_target_and_leaves_it_byte_for_byte()
    {
        QTemporaryDir dir;
        QString target = dir.filePath(QStringLiteral("persondata.mdb"));
        Run built = makedb(target);
        QVERIFY2(built.exitCode == 0, built.errors.constData());
        QByteArray database = bytes(target);
        QVERIFY(database.size() > 0);

        Run again = makedb(target);
        QVERIFY2(again.exitCode > 0, again.errors.constData());
        QVERIFY2(again.errors.contains("already exists"), again.errors.constData());
        QCOMPARE(bytes(target), database);

        // Something that is no database at all is left alone just as well.
        QString other = dir.filePath(QStringLiteral("other.mdb"));
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database, but somebody's");
        file.close();
        QVERIFY(makedb(other).exitCode > 0);
        QCOMPARE(bytes(other), QByteArray("not a database, but somebody's"));

        // The build asks for a database only where none is: an existing one is a success there.
        QCOMPARE(makedb(target, { QStringLiteral("--if-missing") }).exitCode, 0);
        QCOMPARE(bytes(target), database);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
            QStringList({ QStringLiteral("other.mdb"), QStringLiteral("persondata.mdb") }));
    }

    void building_over_an_existing_file_throws_and_keeps_it()
    {
        PasswordHash::setStrength(PasswordHash::Strength::Minimum);
        QTemporaryDir dir;
        QString target = dir.filePath(QStringLiteral("persondata.mdb"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the archive of ten years");
        file.close();
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error, DeliveredDatabase::build(target, TestProgramFolder::deliveredSettings()));
        QCOMPARE(bytes(target), QByteArray("the archive of ten years"));
    }
};

QTEST_MAIN(MakeDbTest)
#include "tst_makedb.moc"
