#include "base/RightCatalogue.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DerivedData.h"
#include "history/ChangeHistory.h"
#include "main/StaffDeletion.h"
#include "records/NumberProposal.h"
#include "records/RecordConflict.h"
#include "records/RecordRefused.h"
#include "records/RecordStore.h"
#include "subrecords/SubrecordStore.h"
#include "subrecords/TrainingModule.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QtTest>
#include <array>
#include <latch>
#include <mutex>
#include <thread>

// Four clerks on four computers share one archive on the server for a while: each registers,
// edits and deletes staff and adds training rows through the program's own code, in a random
// but seeded mix. Afterwards the head count matches the rows, no save was lost, the change
// history is one unbroken chain, no two current staff share a number and no row is left
// without its employee. Runs on the test server only.
//
// CHENGCHUAN_SOAK_SECONDS makes a longer run by hand (default 20; beyond about four minutes
// also raise QTEST_FUNCTION_TIMEOUT), CHENGCHUAN_SOAK_SEED another mix (default 1).

namespace {

constexpr int kClients = 4;
constexpr int kCounters = 3; // records every clerk adds to: each save must count
constexpr int kSeededStaff = 40;
constexpr int kSeededTrainings = 12;
constexpr int kIncrementAttempts = 50;

const QString kBusy = QStringLiteral("其他操作员正在保存，请稍后再试。");
const QString kCounted = QStringLiteral("bdwgl");

QString counterNumber(int counter)
{
    return QStringLiteral("C%1").arg(counter + 1, 4, 10, QLatin1Char('0'));
}

// What one clerk did, as the clerk's program saw it.
struct ClientTally {
    std::array<qint64, kCounters> increments {};
    qint64 registrations = 0;
    qint64 refusedNumbers = 0; // another clerk saved the same number first
    qint64 deletions = 0;
    qint64 missingDeletions = 0; // another clerk deleted the employee first
    qint64 edits = 0;
    qint64 goneEdits = 0;
    qint64 trainings = 0;
    qint64 refusedTrainings = 0;
    qint64 retries = 0; // a conflict or a busy writer's lock, tried again
    QString failure; // the first error nobody expects
};

struct Staff {
    QString number;
    QString name;
};

// One clerk's program: its own connection, its own operator and computer name.
class Clerk {
public:
    Clerk(Database& db, int index, quint64 seed, ClientTally& tally)
        : m_db(db)
        , m_index(index)
        , m_random(quint32(seed))
        , m_tally(tally)
    {
    }

    void work(const QDeadlineTimer& until)
    {
        while (!until.hasExpired()) {
            const int pick = int(m_random.bounded(100));
            if (pick < 40)
                increment(int(m_random.bounded(kCounters)));
            else if (pick < 58)
                edit();
            else if (pick < 76)
                registerOne();
            else if (pick < 88)
                deleteOne();
            else
                addTraining();
        }
    }

private:
    // Staff other than the shared counters, as a list window shows them.
    QList<Staff> ordinaryStaff()
    {
        QList<Staff> staff;
        Statement query = m_db.prepare(QStringLiteral("select BID, Name from baseinfo where sflz=0 order by id"));
        while (query.next()) {
            if (!query.text(0).startsWith(QLatin1Char('C')))
                staff.append({ query.text(0), query.text(1) });
        }
        return staff;
    }

    std::optional<Staff> anyone()
    {
        const QList<Staff> staff = ordinaryStaff();
        if (staff.isEmpty())
            return std::nullopt;
        return staff[m_random.bounded(int(staff.size()))];
    }

    // Another clerk holds the writer's lock, or changed the record since it was loaded.
    static bool worthRetrying(const DbError& error)
    {
        return dynamic_cast<const RecordConflict*>(&error) || error.message() == kBusy;
    }

    // Read, add one, save: the edit window with a clerk who adds to a number.
    void increment(int counter)
    {
        const qint64 id = *RecordStore::findCurrent(m_db, counterNumber(counter));
        for (int attempt = 0; attempt < kIncrementAttempts; ++attempt) {
            PersonnelRecord record = RecordStore::load(m_db, id);
            record.setValue(kCounted, record.value(kCounted).toLongLong() + 1);
            try {
                RecordStore::update(m_db, record, record.text(QStringLiteral("BID")));
                ++m_tally.increments[counter];
                return;
            } catch (const DbError& error) {
                if (!worthRetrying(error))
                    throw;
                ++m_tally.retries;
            }
        }
    }

    void edit()
    {
        std::optional<Staff> who = anyone();
        if (!who)
            return;
        std::optional<qint64> id = RecordStore::findCurrent(m_db, who->number);
        if (!id)
            return; // deleted between the list and the double-click
        PersonnelRecord record = RecordStore::load(m_db, *id);
        if (record.id() == 0)
            return; // deleted by another clerk between the lookup and the read
        record.setValue(QStringLiteral("Phone1"), QString::number(m_random.bounded(10000000, 99999999)));
        if (RecordStore::check(m_db, record, who->number) != RecordProblem::None)
            throw DbError(QStringLiteral("unexpected refusal of an unchanged number ") + who->number);
        try {
            RecordStore::update(m_db, record, who->number);
            ++m_tally.edits;
        } catch (const DbError& error) {
            auto conflict = dynamic_cast<const RecordConflict*>(&error);
            if (conflict && conflict->reason() == RecordConflict::Reason::Deleted)
                ++m_tally.goneEdits;
            else if (worthRetrying(error))
                ++m_tally.retries;
            else
                throw;
        }
    }

    // As the registration window saves: the proposed number, its check, the insert.
    void registerOne()
    {
        const qint64 serial = m_tally.registrations + m_tally.refusedNumbers;
        PersonnelRecord record;
        record.setValue(QStringLiteral("BID"),
            NumberProposal::propose(m_db).value_or(QStringLiteral("K%1-%2").arg(m_index).arg(serial)));
        record.setValue(QStringLiteral("Name"), QStringLiteral("职工%1-%2").arg(m_index).arg(serial));
        record.setValue(QStringLiteral("Sex"), m_random.bounded(2) ? QStringLiteral("男") : QStringLiteral("女"));
        record.setValue(QStringLiteral("Department"), QStringLiteral("科室%1").arg(m_random.bounded(5)));
        const RecordProblem problem = RecordStore::check(m_db, record, std::nullopt);
        if (problem == RecordProblem::DuplicateNumber || problem == RecordProblem::ResignedNumber) {
            ++m_tally.refusedNumbers;
            return;
        }
        if (problem != RecordProblem::None)
            throw DbError(QStringLiteral("unexpected refusal of a registration"));
        try {
            RecordStore::insert(m_db, record);
            ++m_tally.registrations;
        } catch (const RecordRefused&) {
            // Another clerk took the proposed number between the check and the save.
            ++m_tally.refusedNumbers;
        } catch (const DbError& error) {
            if (!worthRetrying(error))
                throw;
            ++m_tally.retries;
        }
    }

    void deleteOne()
    {
        std::optional<Staff> who = anyone();
        if (!who)
            return;
        const QStringList numbers { who->number };
        try {
            if (StaffDeletion::firstMissing(m_db, numbers) || StaffDeletion::remove(m_db, numbers))
                ++m_tally.missingDeletions;
            else
                ++m_tally.deletions;
        } catch (const DbError& error) {
            if (!worthRetrying(error))
                throw;
            ++m_tally.retries;
        }
    }

    void addTraining()
    {
        std::optional<Staff> who = anyone();
        if (!who)
            return;
        SubrecordEntry entry;
        entry.bid = who->number;
        entry.name = who->name;
        entry.values = { { QStringLiteral("Px_Name"), QStringLiteral("安全培训") },
            { QStringLiteral("Px_StartDate"), QStringLiteral("2026-11-02") },
            { QStringLiteral("Px_EndDate"), QStringLiteral("2026-11-06") },
            { QStringLiteral("Px_Score"), QStringLiteral("合格") },
            { QStringLiteral("Px_Money"), QStringLiteral("120") },
            { QStringLiteral("Px_Memo"), QStringLiteral("客户端%1").arg(m_index) } };
        try {
            if (SubrecordStore(m_db, TrainingModule::descriptor()).save(entry))
                ++m_tally.refusedTrainings; // the employee went meanwhile
            else
                ++m_tally.trainings;
        } catch (const DbError& error) {
            if (!worthRetrying(error))
                throw;
            ++m_tally.retries;
        }
    }

    Database& m_db;
    int m_index;
    QRandomGenerator m_random;
    ClientTally& m_tally;
};

// The clerks start together and stop together. Opening and closing a connection is done one at
// a time: the change capture's list of connections is shared by the process.
struct Start {
    ServerAddress address;
    quint64 seed = 1;
    QDeadlineTimer until;
    std::mutex connecting;
    std::latch opened { kClients };
    std::latch finished { kClients };
};

void runClerk(Start& start, int index, ClientTally& tally)
{
    std::unique_ptr<Database> db;
    try {
        std::lock_guard lock(start.connecting);
        db = Database::openServer(start.address);
        const QString operatorName = QStringLiteral("操作员%1").arg(index + 1);
        ChangeCapture::install(*db,
            { [operatorName] { return operatorName; }, QStringLiteral("电脑%1").arg(index + 1), {},
                RightCatalogue::columnSpellings() });
    } catch (const std::exception& error) {
        tally.failure = QString::fromUtf8(error.what());
    }
    start.opened.arrive_and_wait();
    if (db) {
        try {
            Clerk(*db, index, start.seed * 1000 + quint64(index), tally).work(start.until);
        } catch (const std::exception& error) {
            tally.failure = QString::fromUtf8(error.what());
        }
    }
    start.finished.arrive_and_wait();
    std::lock_guard lock(start.connecting);
    db.reset();
}

void seedArchive(Database& db)
{
    for (int counter = 0; counter < kCounters; ++counter) {
        PersonnelRecord record;
        record.setValue(QStringLiteral("BID"), counterNumber(counter));
        record.setValue(QStringLiteral("Name"), QStringLiteral("计数%1").arg(counter + 1));
        record.setValue(kCounted, 0);
        RecordStore::insert(db, record);
    }
    for (int i = 0; i < kSeededStaff; ++i) {
        PersonnelRecord record;
        record.setValue(QStringLiteral("BID"), QStringLiteral("%1").arg(10001 + i));
        record.setValue(QStringLiteral("Name"), QStringLiteral("员工%1").arg(i + 1));
        record.setValue(QStringLiteral("Department"), QStringLiteral("科室%1").arg(i % 5));
        RecordStore::insert(db, record);
    }
    for (int i = 0; i < kSeededTrainings; ++i) {
        SubrecordEntry entry;
        entry.bid = QStringLiteral("%1").arg(10001 + i);
        entry.name = QStringLiteral("员工%1").arg(i + 1);
        entry.values = { { QStringLiteral("Px_Name"), QStringLiteral("入职培训") },
            { QStringLiteral("Px_StartDate"), QStringLiteral("2026-01-05") },
            { QStringLiteral("Px_EndDate"), QStringLiteral("2026-01-09") },
            { QStringLiteral("Px_Money"), QStringLiteral("0") } };
        QVERIFY(!SubrecordStore(db, TrainingModule::descriptor()).save(entry));
    }
}

ClientTally total(const std::array<ClientTally, kClients>& tallies)
{
    ClientTally sum;
    for (const ClientTally& tally : tallies) {
        for (int counter = 0; counter < kCounters; ++counter)
            sum.increments[counter] += tally.increments[counter];
        sum.registrations += tally.registrations;
        sum.refusedNumbers += tally.refusedNumbers;
        sum.deletions += tally.deletions;
        sum.missingDeletions += tally.missingDeletions;
        sum.edits += tally.edits;
        sum.goneEdits += tally.goneEdits;
        sum.trainings += tally.trainings;
        sum.refusedTrainings += tally.refusedTrainings;
        sum.retries += tally.retries;
    }
    return sum;
}

} // namespace

class TestServerSoak : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(TestServer::enabled(), "runs on the test server only (tst_serversoak_server)");
    }

    void four_clerks_at_once_keep_every_count()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        seedArchive(db);
        if (QTest::currentTestFailed())
            return;
        const qint64 staffBefore = RecordStore::currentCount(db);

        const int seconds = qEnvironmentVariableIsSet("CHENGCHUAN_SOAK_SECONDS")
            ? qEnvironmentVariableIntValue("CHENGCHUAN_SOAK_SECONDS")
            : 20;
        Start start;
        start.address = db.server();
        start.seed = qEnvironmentVariableIsSet("CHENGCHUAN_SOAK_SEED")
            ? quint64(qEnvironmentVariableIntValue("CHENGCHUAN_SOAK_SEED"))
            : 1;
        start.until = QDeadlineTimer(std::chrono::seconds(seconds));
        std::array<ClientTally, kClients> tallies;
        std::vector<std::thread> clerks;
        for (int index = 0; index < kClients; ++index)
            clerks.emplace_back(runClerk, std::ref(start), index, std::ref(tallies[index]));
        for (std::thread& clerk : clerks)
            clerk.join();

        for (const ClientTally& tally : tallies)
            QVERIFY2(tally.failure.isEmpty(), qPrintable(tally.failure));
        const ClientTally sum = total(tallies);
        qInfo("seed %llu, %d s: %lld increments (%lld retries), %lld edits (%lld of deleted staff), %lld "
              "registrations (%lld numbers taken first), %lld deletions (%lld already gone), %lld trainings (%lld "
              "refused)",
            start.seed, seconds, sum.increments[0] + sum.increments[1] + sum.increments[2], sum.retries, sum.edits,
            sum.goneEdits, sum.registrations, sum.refusedNumbers, sum.deletions, sum.missingDeletions, sum.trainings,
            sum.refusedTrainings);
        // Each kind of work happened, or the checks below prove little.
        QVERIFY(
            sum.increments[0] > 0 && sum.edits > 0 && sum.registrations > 0 && sum.deletions > 0 && sum.trainings > 0);

        // No lost update: every save a clerk was told succeeded is in the number, and in the
        // history once.
        for (int counter = 0; counter < kCounters; ++counter) {
            const qint64 id = *RecordStore::findCurrent(db, counterNumber(counter));
            QCOMPARE(RecordStore::load(db, id).value(kCounted).toLongLong(), sum.increments[counter]);
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from change_history where lower(tbl)='baseinfo' and "
                                              "rid=? and action='U'"),
                           { id })
                         .toLongLong(),
                sum.increments[counter]);
        }

        // The head count: the rows, the tally kept by the trigger, and what the clerks did.
        const qint64 current = RecordStore::currentCount(db);
        QCOMPARE(current, staffBefore + sum.registrations - sum.deletions);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from staff_tally")).toLongLong(), qint64(1));
        QCOMPARE(DerivedData::currentStaff(db), current);

        std::optional<ChainBreak> broken = ChangeHistory::check(db);
        QVERIFY2(!broken, broken ? qPrintable(broken->message()) : "");

        QStringList shared;
        Statement duplicates = db.prepare(
            QStringLiteral("select BID from baseinfo where sflz=0 group by BID having count(*) > 1 order by BID"));
        while (duplicates.next())
            shared << duplicates.text(0);
        QVERIFY2(shared.isEmpty(), qPrintable(QStringLiteral("numbers shared: ") + shared.join(QLatin1Char(' '))));

        for (const QString& table : StaffDeletion::linkedTables()) {
            const qint64 orphans = db.scalar(QStringLiteral("select count(*) from %1 t where not exists "
                                                            "(select 1 from baseinfo b where b.BID=t.BID)")
                                                 .arg(table))
                                       .toLongLong();
            QVERIFY2(orphans == 0,
                qPrintable(QStringLiteral("%1 rows of %2 without their employee").arg(orphans).arg(table)));
        }
    }
};

QTEST_MAIN(TestServerSoak)
#include "tst_serversoak.moc"
