/*
 * Runs the script scripts/check-data-layer as a child process, first on the src folder of the
 * repository and then on small source trees written to a temporary folder. The second test shows
 * that the script can fail at all, so that its pass on the repository means something.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The standing check that only src/db names an engine's API or SQL.
class TestDataLayerCheck : public QObject {
    Q_OBJECT

private:
    struct Outcome {
        // Stays at -1 when the script cannot be started, crashes or needs more than 30 seconds.
        // The tests expect 0 or 1, so such a run does not count as a result.
        int exitCode = -1;
        QString errors;
    };

    static Outcome check(const QString& sources)
    {
        QProcess process;
        process.start(QStringLiteral(REPO_DIR "/scripts/check-data-layer"), { sources });
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return {};
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardError()) };
    }

    static void write(const QString& file, const QByteArray& text)
    {
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text);
    }

private slots:
    void the_repository_keeps_the_engines_in_the_data_layer()
    {
        const Outcome outcome = check(QStringLiteral(REPO_DIR "/src"));
        QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.errors));
    }

    void an_engine_name_above_the_data_layer_fails_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("engine header") << QByteArray("#include <sqlite3.h>");
        QTest::newRow("engine catalogue") << QByteArray("select name from SQLITE_MASTER");
        QTest::newRow("cipher function") << QByteArray("select sqlcipher_export('x')");
        QTest::newRow("pragma") << QByteArray("db.scalar(QStringLiteral(\"PRAGMA quick_check\"));");
        QTest::newRow("planner hint") << QByteArray("from baseinfo indexed by idx_baseinfo_sflz");
        QTest::newRow("compaction") << QByteArray("db.execute(\"vacuum\");");
        QTest::newRow("server library") << QByteArray("#include <libpq-fe.h>");
    }
    void an_engine_name_above_the_data_layer_fails()
    {
        QFETCH(QByteArray, line);
        QTemporaryDir tree;
        write(tree.filePath(QStringLiteral("records/Clean.cpp")), "select id from baseinfo where sflz=0\n");
        // The same line is allowed under db, so the tree must pass before the leak is added. The
        // failure that follows is then due to stats/Leak.cpp alone.
        write(tree.filePath(QStringLiteral("db/Engine.cpp")), line + '\n');
        QCOMPARE(check(tree.path()).exitCode, 0);

        write(tree.filePath(QStringLiteral("stats/Leak.cpp")), "// fine\n" + line + '\n');
        const Outcome outcome = check(tree.path());
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.errors.contains(QStringLiteral("stats/Leak.cpp:2:")), qPrintable(outcome.errors));
        QVERIFY2(!outcome.errors.contains(QStringLiteral("db/Engine.cpp")), qPrintable(outcome.errors));
    }
};

QTEST_GUILESS_MAIN(TestDataLayerCheck)
#include "tst_datalayercheck.moc"
