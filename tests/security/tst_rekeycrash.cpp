#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "maintenance/ArchiveRekey.h"
#include "settings/ArchiveKey.h"
#include "settings/ArchiveKeyStore.h"
#include "settings/ProgramFolder.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

// A change of key runs in a child process (this executable again) that is killed with SIGKILL
// at each of its steps (before, during and after the rename of the re-keyed file) and after
// evenly spread times. Afterwards the archive opens as the next start opens it, with the same
// rows as before, and never again with the key it left.
namespace {

const QString kDeliveredKey = QStringLiteral("pzqk_462");
const char* const kOperationVariable = "REKEY_OPERATION";
const char* const kFolderVariable = "REKEY_FOLDER";
const char* const kStopVariable = "REKEY_STOP_AT";

// ---- the child ----

int childMain(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const qint64 stopAt = qEnvironmentVariable(kStopVariable).toLongLong();
    qint64 passed = 0;
    auto point = [&](int) {
        if (++passed == stopAt) {
            std::fputs("stopped\n", stdout);
            std::fflush(stdout);
            for (;;)
                ::pause(); // the parent's SIGKILL ends it here
        }
        return true;
    };
    try {
        ProgramFolder folder(qEnvironmentVariable(kFolderVariable));
        if (qEnvironmentVariable(kOperationVariable) == QLatin1String("change")) {
            ArchiveKeyStore store(folder.settingsFile());
            ArchiveRekey::change(folder, store, ArchiveKey::generate(), point);
        } else {
            ArchiveRekey::open(folder, point); // moves an old archive off the delivered key
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    std::printf("done %lld\n", passed);
    return 0;
}

// ---- the parent ----

QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray rowSet(Database& db)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const char* table : { "address", "daily", "baseset", "operator", "zdsz", "ybqh" }) {
        // Table names from the fixed list above.
        Statement rows = db.prepare(QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(table)));
        while (rows.next()) {
            for (int column = 0; column < rows.columnCount(); ++column)
                digest.addData(rows.value(column).toString().toUtf8() + '\x1f');
        }
    }
    return digest.result();
}

struct ChildRun {
    bool killed = false;
    qint64 points = 0;
    qint64 milliseconds = 0;
};

// Runs the child to its end, to its stop point, or for killAfter milliseconds.
ChildRun runChild(const QString& operation, const ProgramFolder& folder, qint64 stopAt, int killAfter = -1)
{
    ChildRun run;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kOperationVariable), operation);
    environment.insert(QString::fromLatin1(kFolderVariable), folder.path());
    environment.insert(QString::fromLatin1(kStopVariable), QString::number(stopAt));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForStarted(30000))
        qFatal("the child did not start");
    QElapsedTimer clock;
    clock.start();
    QByteArray output;
    while (child.state() != QProcess::NotRunning) {
        if ((killAfter >= 0 && clock.elapsed() >= killAfter) || output.contains("stopped\n")) {
            child.kill();
            run.killed = true;
            break;
        }
        child.waitForReadyRead(killAfter >= 0 ? std::clamp<int>(killAfter - int(clock.elapsed()), 1, 50) : 50);
        output += child.readAllStandardOutput();
        if (clock.elapsed() > 240000)
            qFatal("the child neither stopped nor finished");
    }
    child.waitForFinished(30000);
    run.milliseconds = clock.elapsed();
    output += child.readAllStandardOutput();
    if (!run.killed) {
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            qFatal("the child failed: %s", child.readAllStandardError().constData());
        run.points = output.mid(output.indexOf("done ") + 5).trimmed().toLongLong();
    }
    return run;
}

// The folder's archive and settings as they were before the first round.
class Snapshot {
public:
    explicit Snapshot(const ProgramFolder& folder)
        : m_folder(folder)
        , m_database(contents(folder.databaseFile()))
        , m_settings(contents(folder.settingsFile()))
    {
    }
    void putBack() const
    {
        for (const QString& name : QDir(m_folder.path()).entryList(QDir::Files))
            QFile::remove(m_folder.file(name));
        QDir backups(m_folder.defaultBackupFolder());
        for (const QString& name : backups.entryList(QDir::Files))
            QFile::remove(backups.filePath(name));
        writeFile(m_folder.databaseFile(), m_database);
        writeFile(m_folder.settingsFile(), m_settings);
        QFile::setPermissions(m_folder.settingsFile(), QFile::ReadOwner | QFile::WriteOwner);
    }

private:
    ProgramFolder m_folder;
    QByteArray m_database;
    QByteArray m_settings;
};

// Rows enough for the kills to land inside the copies.
void addBulk(Database& db)
{
    Transaction transaction(db);
    Statement insert = db.prepare(QStringLiteral("insert into address (Name, Memo) values (?, ?)"));
    for (int i = 0; i < 3000; ++i) {
        insert.bindAll({ QStringLiteral("bulk-%1").arg(i), QString(QLatin1Char('m')).repeated(2000) });
        insert.run();
        insert.reset();
    }
    transaction.commit();
}

} // namespace

class RekeyCrashTest : public QObject {
    Q_OBJECT

private:
    // After a kill: opened as the next start opens it, the archive holds the same rows, no
    // change is left pending, and the key it left (leftKey) opens it no more once it moved.
    void checkAfterKill(const ProgramFolder& folder, const QByteArray& rows, const QString& oldKey, bool mustMove,
        const QByteArray& where)
    {
        std::unique_ptr<Database> db;
        try {
            db = ArchiveRekey::open(folder);
        } catch (const std::exception& error) {
            QFAIL(where + ": does not open: " + error.what());
        }
        QVERIFY2(db->scalar(QStringLiteral("pragma integrity_check")).toString() == QLatin1String("ok"), where);
        QVERIFY2(rowSet(*db) == rows, where + ": the rows differ");
        const QString key = db->key();
        db.reset();
        ArchiveKeys keys = ArchiveKeyStore(folder.settingsFile()).read();
        QVERIFY2(keys.current == key && keys.pending.isEmpty(), where);
        if (mustMove || key != oldKey) {
            QVERIFY2(key != oldKey, where + ": still on the old key");
            QVERIFY2(!ArchiveRekey::opensWith(folder.databaseFile(), oldKey), where + ": the old key still opens it");
            // The sheet of the old key opens nothing: the administrator is asked for a new one.
            QVERIFY2(ArchiveKeyStore(folder.settingsFile()).recoverySheetDue(), where + ": no new sheet asked for");
        }
        QVERIFY2(!QFile::exists(folder.databaseFile() + QStringLiteral(".rekey")), where);
    }

    void killRounds(const ProgramFolder& folder, const QString& operation, const QString& oldKey, bool mustMove)
    {
        QByteArray rows;
        {
            auto db = Database::open(folder.databaseFile(), oldKey);
            rows = rowSet(*db);
        }
        Snapshot snapshot(folder);
        ChildRun whole = runChild(operation, folder, -1);
        QVERIFY(!whole.killed && whole.points >= 4);
        checkAfterKill(folder, rows, oldKey, true, operation.toUtf8() + " run to its end");

        // Every step of the change, then kills after spread times.
        QList<std::pair<qint64, int>> plan;
        for (qint64 point = 1; point <= whole.points; ++point)
            plan.append({ point, -1 });
        for (int i = 1; i <= 6; ++i)
            plan.append({ -1, int(whole.milliseconds * i / 7) });
        for (const auto& [stopAt, killAfter] : plan) {
            snapshot.putBack();
            ChildRun run = runChild(operation, folder, stopAt, killAfter);
            const QByteArray where = operation.toUtf8()
                + (stopAt >= 0 ? " stopped at step " + QByteArray::number(stopAt)
                               : " killed after " + QByteArray::number(killAfter) + " ms");
            QVERIFY2(run.killed || stopAt < 0, where);
            checkAfterKill(folder, rows, oldKey, mustMove, where);
        }
    }

private slots:
    // On a server: the key of the archive file; a server archive has none of the program.
    void init()
    {
        if (TestServer::enabled())
            QSKIP("the key of the archive file; a server archive has none of the program");
    }

    void a_change_of_key_killed_at_any_moment_leaves_an_archive_that_opens_whole()
    {
        TestProgramFolder test;
        addBulk(test.db());
        const ProgramFolder folder = test.context().folder();
        const QString oldKey = test.db().key();
        test.context().replaceDatabase(nullptr);
        killRounds(folder, QStringLiteral("change"), oldKey, false);
    }

    void moving_off_the_delivered_key_killed_at_any_moment_leaves_an_archive_that_opens_whole()
    {
        TestProgramFolder test;
        addBulk(test.db());
        const ProgramFolder folder = test.context().folder();
        // The archive and settings file of an earlier version: the delivered key.
        const QString old = folder.file(QStringLiteral("old.mdb"));
        ArchiveRekey::writeCopy(test.db(), old, kDeliveredKey);
        test.context().replaceDatabase(nullptr);
        QVERIFY(QFile::remove(folder.databaseFile()));
        QVERIFY(QFile::rename(old, folder.databaseFile()));
        writeFile(folder.settingsFile(),
            "[database]\nkey=pzqk_462\n\n[access]\ninitial_password=123\n\n[organisation]\ntitle=旧单位\n");
        QVERIFY(ArchiveKeyStore(folder.settingsFile()).holdsDeliveredKey());
        killRounds(folder, QStringLiteral("migrate"), kDeliveredKey, true);
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kOperationVariable))
        return childMain(argc, argv);
    QCoreApplication application(argc, argv);
    RekeyCrashTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rekeycrash.moc"
