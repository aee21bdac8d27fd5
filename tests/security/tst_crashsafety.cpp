#include "app/ArchiveOpening.h"
#include "db/Database.h"
#include "db/LinkedTables.h"
#include "db/SqliteConnection.h"
#include "db/Transaction.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/DatabaseMaintenance.h"
#include "maintenance/DatabaseRestore.h"
#include "records/RecordStore.h"
#include "records/StaffImport.h"
#include "settings/AppContext.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QProcess>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

// Each core operation that writes the archive runs in a child process (this executable again)
// and is killed with SIGKILL part-way: at evenly spread points of its own progress and of the
// engine's work inside its statements, before each step that makes files durable or swaps them
// (every sync, rename, unlink and truncate: the engine's commit and the backup and restore file
// swaps), and after evenly spread times. Afterwards the archive must pass the engine's integrity
// check, hold either all of the operation or none of it, and its derived counts must agree
// with its rows; running an operation cut off before it took effect again must succeed.
namespace {

constexpr int kImportedRows = 3000;
constexpr int kLinkedRowsPerTable = 400;

const char* const kOperationVariable = "CRASH_OPERATION";
const char* const kFolderVariable = "CRASH_FOLDER";
const char* const kStopVariable = "CRASH_STOP_AT";
const char* const kFileStopVariable = "CRASH_FILE_STOP_AT";
constexpr int kFileRounds = 12;

QString backupTarget(const ProgramFolder& folder)
{
    return QDir(folder.defaultBackupFolder()).filePath(QStringLiteral("P20260101.mdb"));
}

QString restoreSource(const ProgramFolder& folder)
{
    return folder.file(QStringLiteral("P-restore-source.mdb"));
}

SheetContent importSheet()
{
    SheetContent sheet;
    sheet.rows.append({ QStringLiteral("员工编号"), QStringLiteral("员工姓名"), QStringLiteral("工龄"),
        QStringLiteral("本单位工龄") });
    for (int i = 1; i <= kImportedRows; ++i)
        sheet.rows.append(
            { QStringLiteral("IMP%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("导入"), 3.0, 2.0 });
    return sheet;
}

// ---- the child ----

// Counts the points where the child may be stopped: the operation's progress calls and every
// 20 engine instructions on the live connection.
struct StopPoints {
    qint64 stopAt = -1;
    qint64 passed = 0;

    void pass()
    {
        if (++passed != stopAt)
            return;
        std::fputs("stopped\n", stdout);
        std::fflush(stdout);
        for (;;)
            ::pause(); // the parent's SIGKILL ends it here
    }
};

int onEngineProgress(void* points)
{
    static_cast<StopPoints*>(points)->pass();
    return 0;
}

// ---- stop points at file operations ----
// This executable defines the calls below, so the archive code and the statically linked engine
// reach them before the C library's own; in the child they count, say which step and file a
// stop lands on, and stop there.

StopPoints* gFilePoints = nullptr;

template <typename Function> Function realCall(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

const char* shownName(const char* path)
{
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    return slash ? slash + 1 : path ? path : "?";
}

// A whole run lists every step ("file <n> <step> <file>"), so rounds can be planned on them.
void fileStep(const char* step, const char* file)
{
    if (!gFilePoints)
        return;
    if (gFilePoints->stopAt < 0)
        std::fprintf(stdout, "file %lld %s %s\n", gFilePoints->passed + 1, step, shownName(file));
    if (gFilePoints->passed + 1 != gFilePoints->stopAt) {
        ++gFilePoints->passed;
        return;
    }
    std::fprintf(stdout, "at %s %s\n", step, shownName(file));
    gFilePoints->pass();
}

void fileStep(const char* step, int fd)
{
    char link[64];
    char target[512] = "?";
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = gFilePoints ? ::readlink(link, target, sizeof target - 1) : -1;
    if (length > 0)
        target[length] = 0;
    fileStep(step, target);
}

} // namespace

extern "C" int fsync(int fd)
{
    fileStep("fsync", fd);
    static auto real = realCall<int (*)(int)>("fsync");
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    fileStep("fdatasync", fd);
    static auto real = realCall<int (*)(int)>("fdatasync");
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    fileStep("rename", to);
    static auto real = realCall<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    fileStep("rename", to);
    static auto real = realCall<int (*)(int, const char*, int, const char*)>("renameat");
    return real(fromFolder, from, toFolder, to);
}

extern "C" int unlink(const char* path) noexcept
{
    fileStep("unlink", path);
    static auto real = realCall<int (*)(const char*)>("unlink");
    return real(path);
}

extern "C" int ftruncate(int fd, off_t length) noexcept
{
    fileStep("ftruncate", fd);
    static auto real = realCall<int (*)(int, off_t)>("ftruncate");
    return real(fd, length);
}

namespace {

void runOperation(const QString& operation, AppContext& context, StopPoints& points)
{
    Database& db = context.db();
    auto tick = [&points](int) {
        points.pass();
        return true;
    };
    if (operation == QLatin1String("import")) {
        StaffImport(importSheet()).write(db, [&points](int) { points.pass(); });
    } else if (operation == QLatin1String("backup")) {
        DatabaseBackup::writeTo(db, backupTarget(context.folder()), tick);
    } else if (operation == QLatin1String("restore")) {
        DatabaseRestore::replaceLive(context, restoreSource(context.folder()), tick);
    } else if (operation == QLatin1String("renumber")) {
        qint64 id = RecordStore::findCurrent(db, QStringLiteral("A1")).value();
        PersonnelRecord record = RecordStore::load(db, id);
        record.setValue(QStringLiteral("BID"), QStringLiteral("B2"));
        RecordStore::update(db, record, QStringLiteral("A1"));
    } else if (operation == QLatin1String("initialise")) {
        if (auto failure = DatabaseMaintenance::initialise(
                db, context.folder().defaultBackupFolder(), [&points](int) { points.pass(); }))
            throw std::runtime_error(failure->detail.toStdString());
    } else {
        throw std::invalid_argument("unknown operation");
    }
}

int childMain(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    StopPoints points;
    points.stopAt = qEnvironmentVariable(kStopVariable).toLongLong();
    StopPoints filePoints;
    filePoints.stopAt = qEnvironmentVariable(kFileStopVariable).toLongLong();
    try {
        auto context = openArchive(ProgramFolder(qEnvironmentVariable(kFolderVariable)));
        AppContext::setInstance(context.get());
        sqlite3_progress_handler(
            static_cast<SqliteConnection&>(context->db().backend()).handle(), 20, onEngineProgress, &points);
        gFilePoints = &filePoints;
        runOperation(qEnvironmentVariable(kOperationVariable), *context, points);
        gFilePoints = nullptr;
        AppContext::setInstance(nullptr);
    } catch (const std::exception& error) {
        gFilePoints = nullptr;
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    std::printf("done %lld %lld\n", points.passed, filePoints.passed);
    return 0;
}

// ---- the parent ----

enum class State { Before, After, Mixed };

const char* stateName(State state)
{
    return state == State::Before ? "before" : state == State::After ? "after" : "MIXED";
}

qint64 count(Database& db, const QString& sql)
{
    return db.scalar(sql).toLongLong();
}

// Every file an operation touches, saved once and put back before each round.
class Snapshot {
public:
    void take(const QStringList& files)
    {
        m_saved.clear();
        for (const QString& file : files) {
            QFile f(file);
            m_saved.append(
                { file, f.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(f.readAll()) : std::nullopt });
        }
    }
    void putBack(const ProgramFolder& folder) const
    {
        // Whatever a killed round left beside the files goes too.
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
            if (name.endsWith(QLatin1String(".restore")) || name.endsWith(QLatin1String("-journal")))
                QFile::remove(folder.file(name));
        }
        QDir backups(folder.defaultBackupFolder());
        for (const QString& name : backups.entryList(QDir::Files)) {
            if (name.endsWith(QLatin1String(".tmp")) || name.startsWith(QLatin1String("persondata-before-restore")))
                QFile::remove(backups.filePath(name));
        }
        for (const auto& [file, bytes] : m_saved) {
            QFile::remove(file);
            if (!bytes)
                continue;
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(*bytes);
        }
    }

private:
    QList<std::pair<QString, std::optional<QByteArray>>> m_saved;
};

struct ChildRun {
    bool killed = false;
    bool finished = false;
    qint64 points = 0; // stop points passed by a run that finished
    qint64 filePoints = 0; // file operations passed by a run that finished
    QList<QByteArray> fileSteps; // "<step> <file>" of each, in order, for a run that finished
    QByteArray stoppedAt; // the file step a stopped run was killed before
    qint64 milliseconds = 0;
};

// Where a run stops: at an engine or progress point, or before a file operation.
struct Stop {
    qint64 point = -1;
    qint64 filePoint = -1;
};

QProcess* startChild(const QString& operation, const ProgramFolder& folder, Stop stop)
{
    auto* child = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kOperationVariable), operation);
    environment.insert(QString::fromLatin1(kFolderVariable), folder.path());
    environment.insert(QString::fromLatin1(kStopVariable), QString::number(stop.point));
    environment.insert(QString::fromLatin1(kFileStopVariable), QString::number(stop.filePoint));
    child->setProcessEnvironment(environment);
    child->setProcessChannelMode(QProcess::SeparateChannels);
    child->start(QCoreApplication::applicationFilePath(), {});
    return child;
}

// Runs the child to its end, or until it stops at stopAt, or until killAfter milliseconds
// have passed; a stopped or overdue child is killed with SIGKILL.
ChildRun runChild(const QString& operation, const ProgramFolder& folder, Stop stop, int killAfter = -1)
{
    ChildRun run;
    std::unique_ptr<QProcess> child(startChild(operation, folder, stop));
    if (!child->waitForStarted(30000))
        qFatal("the child did not start");
    QElapsedTimer clock;
    clock.start();
    QByteArray output;
    while (child->state() != QProcess::NotRunning) {
        if (killAfter >= 0 && clock.elapsed() >= killAfter) {
            child->kill();
            run.killed = true;
            break;
        }
        int wait = killAfter >= 0 ? std::max<int>(1, killAfter - int(clock.elapsed())) : 100;
        child->waitForReadyRead(std::min(wait, 100));
        output += child->readAllStandardOutput();
        if (output.contains("stopped\n")) {
            child->kill();
            run.killed = true;
            int at = output.lastIndexOf("at ");
            if (at >= 0)
                run.stoppedAt = output.mid(at + 3, output.indexOf('\n', at) - at - 3);
            break;
        }
        if (clock.elapsed() > 240000)
            qFatal("the child neither stopped nor finished");
    }
    child->waitForFinished(30000);
    run.milliseconds = clock.elapsed();
    output += child->readAllStandardOutput();
    if (!run.killed) {
        if (child->exitStatus() != QProcess::NormalExit || child->exitCode() != 0)
            qFatal("the child failed: %s", child->readAllStandardError().constData());
        run.finished = true;
        int at = output.indexOf("done ");
        QList<QByteArray> counts = at >= 0 ? output.mid(at + 5).trimmed().split(' ') : QList<QByteArray>();
        run.points = counts.value(0).toLongLong();
        run.filePoints = counts.value(1).toLongLong();
        for (const QByteArray& line : output.split('\n')) {
            if (line.startsWith("file "))
                run.fileSteps.append(line.mid(line.indexOf(' ', 5) + 1));
        }
    }
    return run;
}

// What a check of the archive after a run found: the engine's verdict, whether the derived
// counts agree with the rows, and the state.
struct Verdict {
    QString integrity;
    QString derived;
    State state = State::Mixed;
};

// The head-count tally is kept by triggers; it must hold one row equal to the current staff.
QString derivedCountsOf(Database& db)
{
    qint64 rows = count(db, QStringLiteral("select count(*) from staff_tally"));
    qint64 tally = count(db, QStringLiteral("select current from staff_tally"));
    qint64 staff = count(db, QStringLiteral("select count(*) from baseinfo where sflz=0"));
    if (rows == 1 && tally == staff)
        return QStringLiteral("ok");
    return QStringLiteral("staff_tally: %1 rows, %2 counted, %3 current staff").arg(rows).arg(tally).arg(staff);
}

using Classifier = std::function<State(const ProgramFolder&, Database& live)>;

Verdict inspect(const ProgramFolder& folder, const Classifier& classify)
{
    Verdict verdict;
    // Opening plays back or discards what the killed child left, as the next start would.
    auto db = Database::open(folder.databaseFile(), TestProgramFolder::deliveredSettings().databaseKey);
    verdict.integrity = db->scalar(QStringLiteral("pragma integrity_check")).toString();
    verdict.derived = derivedCountsOf(*db);
    verdict.state = classify(folder, *db);
    return verdict;
}

QStringList integrityOf(const QString& file)
{
    auto db = Database::open(file, TestProgramFolder::deliveredSettings().databaseKey);
    QStringList found;
    Statement rows = db->prepare(QStringLiteral("pragma integrity_check"));
    while (rows.next())
        found << rows.text(0);
    return found;
}

// One marker row in daily says which copy of the data a file holds.
QString marker(Database& db)
{
    return db.scalar(QStringLiteral("select DailyTitle from daily where DailyType='marker'")).toString();
}

void setMarker(Database& db, const QString& text)
{
    db.execute(QStringLiteral("delete from daily where DailyType='marker'"));
    db.execute(QStringLiteral("insert into daily (DailyType, DailyTitle) values ('marker', ?)"), { text });
}

// Rows that make the file large enough for a kill to land inside the work.
void addBulk(Database& db, int rows, const QString& tag)
{
    Transaction transaction(db);
    Statement insert = db.prepare(QStringLiteral("insert into address (Name, Memo) values (?, ?)"));
    QString memo = tag.repeated(2000 / tag.size() + 1);
    for (int i = 0; i < rows; ++i) {
        insert.bind(1, QStringLiteral("%1-%2").arg(tag).arg(i));
        insert.bind(2, memo);
        insert.run();
        insert.reset();
    }
    transaction.commit();
}

} // namespace

class CrashSafetyTest : public QObject {
    Q_OBJECT

private:
    // Runs the operation once to its end (its "after" state and how many stop points and file
    // operations it passes), then kills it at evenly spread points, before file operations
    // and after evenly spread times, each time checking the archive and that the operation then
    // runs through. landed gets the file steps the kills landed on, one per round that stopped
    // at one, as "step file: state".
    void killRounds(TestProgramFolder& folder, const QString& operation, const QStringList& files,
        const Classifier& classify, QStringList& landed, int rounds = 10, int timedRounds = 4)
    {
        const ProgramFolder& programFolder = folder.context().folder();
        folder.context().replaceDatabase(nullptr);
        Snapshot snapshot;
        snapshot.take(files);

        Verdict start = inspect(programFolder, classify);
        QCOMPARE(start.state, State::Before);
        ChildRun whole = runChild(operation, programFolder, {});
        QVERIFY(whole.finished);
        QVERIFY2(whole.points >= 1, qPrintable(QString::number(whole.points)));
        QVERIFY2(whole.filePoints >= 1, qPrintable(QString::number(whole.filePoints)));
        Verdict end = inspect(programFolder, classify);
        QCOMPARE(end.integrity, QStringLiteral("ok"));
        QCOMPARE(end.derived, QStringLiteral("ok"));
        QCOMPARE(end.state, State::After);

        QList<std::pair<Stop, int>> plan; // (where to stop, kill time)
        qint64 lastPoint = 0;
        for (int i = 1; i <= rounds; ++i) {
            qint64 point = std::max<qint64>(1, whole.points * i / (rounds + 1));
            if (point != lastPoint)
                plan.append({ Stop { point, -1 }, -1 });
            lastPoint = point;
        }
        // Every file step when there are few; else every rename and unlink (the swaps and the
        // ends of commits) and evenly spread others.
        QSet<qint64> fileStops;
        for (qint64 i = 1; i <= whole.fileSteps.size(); ++i) {
            const QByteArray& step = whole.fileSteps[i - 1];
            if (whole.fileSteps.size() <= kFileRounds || step.startsWith("rename ") || step.startsWith("unlink "))
                fileStops.insert(i);
        }
        for (qint64 i = 1; i <= kFileRounds && fileStops.size() < 2 * kFileRounds; ++i)
            fileStops.insert(std::max<qint64>(1, whole.fileSteps.size() * i / kFileRounds));
        QList<qint64> orderedStops(fileStops.cbegin(), fileStops.cend());
        std::sort(orderedStops.begin(), orderedStops.end());
        for (qint64 filePoint : orderedStops)
            plan.append({ Stop { -1, filePoint }, -1 });
        for (int i = 1; i <= timedRounds; ++i)
            plan.append({ Stop {}, int(whole.milliseconds * i / (timedRounds + 1)) });

        QMap<State, int> seen;
        for (const auto& [stop, killAfter] : plan) {
            snapshot.putBack(programFolder);
            ChildRun run = runChild(operation, programFolder, stop, killAfter);
            const QByteArray where = operation.toUtf8()
                + (stop.point >= 0 ? " stopped at " + QByteArray::number(stop.point)
                        : stop.filePoint >= 0
                        ? " stopped at file step " + QByteArray::number(stop.filePoint) + " (" + run.stoppedAt + ")"
                        : " killed after " + QByteArray::number(killAfter) + " ms");
            QVERIFY2(run.killed || (stop.point < 0 && stop.filePoint < 0), where);
            Verdict verdict = inspect(programFolder, classify);
            QVERIFY2(verdict.integrity == QLatin1String("ok"), where + ": " + verdict.integrity.toUtf8());
            QVERIFY2(verdict.derived == QLatin1String("ok"), where + ": " + verdict.derived.toUtf8());
            QVERIFY2(verdict.state != State::Mixed, where + ": " + stateName(verdict.state));
            ++seen[verdict.state];
            if (!run.stoppedAt.isEmpty())
                landed << QString::fromUtf8(run.stoppedAt + ": " + stateName(verdict.state));
            qInfo("%s: %s", where.constData(), stateName(verdict.state));
            if (verdict.state == State::After)
                continue; // the kill came too late to matter

            ChildRun again = runChild(operation, programFolder, {});
            QVERIFY2(again.finished, where);
            Verdict after = inspect(programFolder, classify);
            QVERIFY2(after.integrity == QLatin1String("ok"), where + " then again: " + after.integrity.toUtf8());
            QVERIFY2(after.derived == QLatin1String("ok"), where + " then again: " + after.derived.toUtf8());
            QVERIFY2(after.state == State::After, where + " then again: " + stateName(after.state));
        }
        // The points must fall inside the work: some rounds end before it takes effect.
        QVERIFY(seen.value(State::Before) > 0);
    }

    // A kill landed inside the engine's commit: between the journal's sync and its removal,
    // which is where a commit becomes the new state.
    static void requireKillInsideCommit(const QStringList& landed)
    {
        bool journalSynced = false;
        bool removedJournal = false;
        for (const QString& step : landed) {
            journalSynced = journalSynced || step.contains(QLatin1String("sync persondata.mdb-journal"));
            removedJournal = removedJournal || step.startsWith(QLatin1String("unlink persondata.mdb-journal"));
        }
        QVERIFY2(journalSynced && removedJournal, qPrintable(landed.join(QLatin1String("; "))));
    }

    // A kill landed on the rename that puts a new file in the place of the old one.
    static void requireKillAtSwap(const QStringList& landed, const QString& file)
    {
        bool swapped = false;
        for (const QString& step : landed)
            swapped = swapped || step.startsWith(QStringLiteral("rename ") + file);
        QVERIFY2(swapped, qPrintable(landed.join(QLatin1String("; "))));
    }

private slots:
    // On a server: kills land in the file operations of the archive file; a server keeps its own journal.
    void init()
    {
        if (TestServer::enabled())
            QSKIP("kills land in the file operations of the archive file; a server keeps its own journal");
    }

    void import_is_all_rows_or_none()
    {
        TestProgramFolder folder;
        QStringList landed;
        killRounds(
            folder, QStringLiteral("import"), { folder.context().folder().databaseFile() },
            [](const ProgramFolder&, Database& db) {
                qint64 rows = count(db, QStringLiteral("select count(*) from baseinfo where BID like 'IMP%'"));
                return rows == 0 ? State::Before : rows == kImportedRows ? State::After : State::Mixed;
            },
            landed);
        requireKillInsideCommit(landed);
    }

    void backup_leaves_the_old_or_the_new_backup_whole()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addBulk(db, 3000, QStringLiteral("backup"));
        setMarker(db, QStringLiteral("old backup"));
        const QString target = backupTarget(folder.context().folder());
        DatabaseBackup::writeTo(db, target);
        setMarker(db, QStringLiteral("live"));
        const qint64 liveRows = count(db, QStringLiteral("select count(*) from address"));
        QStringList landed;

        killRounds(
            folder, QStringLiteral("backup"), { folder.context().folder().databaseFile(), target },
            [target, liveRows](const ProgramFolder&, Database& live) {
                if (marker(live) != QLatin1String("live")
                    || count(live, QStringLiteral("select count(*) from address")) != liveRows)
                    return State::Mixed;
                if (integrityOf(target) != QStringList { QStringLiteral("ok") })
                    return State::Mixed;
                auto copy = Database::open(target, TestProgramFolder::deliveredSettings().databaseKey);
                if (count(*copy, QStringLiteral("select count(*) from address")) != liveRows)
                    return State::Mixed;
                QString held = marker(*copy);
                return held == QLatin1String("old backup") ? State::Before
                    : held == QLatin1String("live")        ? State::After
                                                           : State::Mixed;
            },
            landed, 6, 8);
        requireKillAtSwap(landed, QFileInfo(target).fileName());
    }

    void restore_leaves_the_old_or_the_restored_archive_whole()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addBulk(db, 3000, QStringLiteral("restore"));
        setMarker(db, QStringLiteral("from backup"));
        const QString source = restoreSource(folder.context().folder());
        DatabaseBackup::writeTo(db, source);
        const qint64 sourceRows = count(db, QStringLiteral("select count(*) from address"));
        db.execute(QStringLiteral("delete from address where Name like 'restore-1%'"));
        setMarker(db, QStringLiteral("live"));
        const qint64 liveRows = count(db, QStringLiteral("select count(*) from address"));
        QStringList landed;

        killRounds(
            folder, QStringLiteral("restore"), { folder.context().folder().databaseFile(), source },
            [liveRows, sourceRows](const ProgramFolder&, Database& live) {
                QString held = marker(live);
                qint64 rows = count(live, QStringLiteral("select count(*) from address"));
                if (held == QLatin1String("live") && rows == liveRows)
                    return State::Before;
                if (held == QLatin1String("from backup") && rows == sourceRows)
                    return State::After;
                return State::Mixed;
            },
            landed, 6, 8);
        requireKillAtSwap(landed, QStringLiteral("persondata.mdb"));
    }

    void renumbering_moves_every_linked_row_or_none()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        {
            Transaction transaction(db);
            db.execute(
                QStringLiteral("insert into baseinfo (BID, Name, sflz, gl, bdwgl) values ('A1', '张三', 0, 1, 1)"));
            for (const QString& table : employeeLinkedTables()) {
                // Table names come from the fixed list of linked tables.
                Statement insert = db.prepare(QStringLiteral("insert into %1 (BID) values ('A1')").arg(table));
                for (int i = 0; i < kLinkedRowsPerTable; ++i) {
                    insert.run();
                    insert.reset();
                }
            }
            transaction.commit();
        }
        const qint64 all = qint64(employeeLinkedTables().size()) * kLinkedRowsPerTable + 1;
        QStringList landed;

        killRounds(
            folder, QStringLiteral("renumber"), { folder.context().folder().databaseFile() },
            [all](const ProgramFolder&, Database& live) {
                auto rowsWith = [&live](const char* number) {
                    qint64 rows = count(live,
                        QStringLiteral("select count(*) from baseinfo where BID='%1'").arg(QLatin1String(number)));
                    for (const QString& table : employeeLinkedTables())
                        rows += count(live,
                            QStringLiteral("select count(*) from %1 where BID='%2'").arg(table, QLatin1String(number)));
                    return rows;
                };
                qint64 old = rowsWith("A1");
                qint64 moved = rowsWith("B2");
                return old == all && moved == 0 ? State::Before
                    : old == 0 && moved == all  ? State::After
                                                : State::Mixed;
            },
            landed);
        requireKillInsideCommit(landed);
    }

    void initialisation_empties_every_table_or_none()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        {
            Transaction transaction(db);
            for (const EmptiedTable& table : DatabaseMaintenance::emptiedTables()) {
                // Table names come from the fixed list of emptied tables.
                Statement insert = db.prepare(QStringLiteral("insert into %1 default values").arg(table.table));
                for (int i = 0; i < 300; ++i) {
                    insert.run();
                    insert.reset();
                }
            }
            transaction.commit();
        }
        const qint64 operators = count(db, QStringLiteral("select count(*) from operator"));
        QStringList landed;

        killRounds(
            folder, QStringLiteral("initialise"), { folder.context().folder().databaseFile() },
            [operators](const ProgramFolder&, Database& live) {
                if (count(live, QStringLiteral("select count(*) from operator")) != operators)
                    return State::Mixed;
                int full = 0;
                int empty = 0;
                for (const EmptiedTable& table : DatabaseMaintenance::emptiedTables()) {
                    qint64 rows = count(live, QStringLiteral("select count(*) from %1").arg(table.table));
                    full += rows == 300;
                    empty += rows == 0;
                }
                const int tables = int(DatabaseMaintenance::emptiedTables().size());
                return full == tables ? State::Before : empty == tables ? State::After : State::Mixed;
            },
            landed);
        requireKillInsideCommit(landed);
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kOperationVariable))
        return childMain(argc, argv);
    QCoreApplication application(argc, argv);
    CrashSafetyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashsafety.moc"
