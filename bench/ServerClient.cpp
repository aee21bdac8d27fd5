/*
 * Plays one clerk in a child process that talks to its parent over stdin and stdout. It connects
 * to the server database the parent has filled, runs each operation once untimed, prints "ready",
 * waits for "go" and then prints one timing per operation and round. The operation names, the
 * preparations and the timed work are three lists sharing the indexes 0 to 2, so they must keep
 * the same order. Errors go to stderr and give exit code 1.
 */
#include "ServerClient.h"

#include "BenchArchive.h"
#include "MainGrid.h"
#include "ServerArchive.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "records/RecordStore.h"
#include "records/StaffFilter.h"
#include "settings/AppContext.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>

namespace {

// The records a clerk edits: a slice of its own, as clerks mostly work on different people.
constexpr int kEditedPerClient = 50;

// Client 0 takes the first 50 current staff, client 2 skips 100 and takes the next 50. With 120
// staff, client 2 gets 20 and client 3 gets none, which throws, because `run` takes the round
// modulo the list's size.
QList<qint64> editedRecords(Database& db, int client)
{
    QList<qint64> ids;
    Statement query = db.prepare(QStringLiteral("select id from baseinfo where sflz=0 order by id limit ? offset ?"));
    query.bind(1, kEditedPerClient);
    query.bind(2, client * kEditedPerClient);
    while (query.next())
        ids << query.integer(0);
    if (ids.isEmpty())
        throw std::runtime_error("no staff to edit");
    return ids;
}

// What the edit window does on 保存: the check and the save of the changed record.
void save(Database& db, PersonnelRecord record, const QString& address)
{
    // The number is read before the change and tells the check and the update which stored record
    // is meant.
    const QString number = record.text(QStringLiteral("BID"));
    record.setValue(QStringLiteral("Address"), address);
    if (RecordStore::check(db, record, number) != RecordProblem::None)
        throw std::runtime_error("the edited record is refused");
    RecordStore::update(db, record, number);
}

std::unique_ptr<AppContext> connect(const BenchArchive& archive, int client)
{
    ServerAddress address = ServerArchive::environmentAddress();
    if (address.host.isEmpty())
        throw std::runtime_error("no server named (scripts/test-server's variables)");
    // The name is derived from the staff count alone, so the child must be started with the
    // parent's count to find the database.
    address.database = ServerArchive::databaseName(archive.staff());
    AppSettings settings = AppSettings::load(archive.settingsFile());
    settings.server = address;
    auto context
        = std::make_unique<AppContext>(ProgramFolder(archive.folder()), settings, Database::openServer(address));
    context->session().CurrentOperator = QStringLiteral("操作员%1").arg(client + 1);
    context->session().LoginOK = true;
    // The instance is a plain pointer; the returned context owns the object and must stay alive
    // while it is in use.
    AppContext::setInstance(context.get());
    return context;
}

} // namespace

const QStringList& ServerClient::operations()
{
    static const QStringList names { QStringLiteral("grid"), QStringLiteral("filter"), QStringLiteral("save") };
    return names;
}

int ServerClient::run(const BenchArchive& archive, int client, int rounds)
{
    QTextStream out(stdout);
    try {
        auto context = connect(archive, client);
        Database& db = context->db();
        MainGrid grid(db);
        const StaffFilter department = StaffFilter::departmentContains(archive.facts().filterDepartment);
        const QList<qint64> ids = editedRecords(db, client);
        // Declared before the lambdas, which capture it by reference: the loop below advances this
        // same variable, and so picks the record and the address. With 50 ids, round 50 comes back
        // to the first.
        int round = 0;
        PersonnelRecord edited;
        // The edit window loads the record when it opens; the save alone is timed.
        const std::array<std::function<void()>, 3> prepare { nullptr, nullptr,
            [&] { edited = RecordStore::load(db, ids[round % ids.size()]); } };
        const std::array<std::function<void()>, 3> work { [&] { grid.show(StaffFilter::all()); },
            [&] { grid.show(department); },
            [&] { save(db, edited, QStringLiteral("测试路%1号（%2）").arg(round).arg(client + 1)); } };
        auto runOnce = [&](int operation) {
            // The preparation runs before the clock starts, so loading the record is not counted.
            if (prepare[operation])
                prepare[operation]();
            QElapsedTimer clock;
            clock.start();
            work[operation]();
            return clock.nsecsElapsed() / 1e9;
        };
        // Once untimed: statements prepared, the server's buffers warm.
        for (int operation = 0; operation < 3; ++operation)
            runOnce(operation);
        out << "ready\n";
        // The parent waits for this line, which would otherwise stay in the stream's buffer.
        out.flush();
        QTextStream in(stdin);
        // Blocks until the parent writes; another word or a closed stdin ends the child with 1.
        if (in.readLine() != QLatin1String("go"))
            return 1;
        // The seed depends on the client only, so the clerks shuffle differently from each other
        // but alike in each run.
        QRandomGenerator random(quint32(1000 + client));
        std::array<int, 3> order { 0, 1, 2 };
        for (round = 0; round < rounds; ++round) {
            std::shuffle(order.begin(), order.end(), random);
            for (int operation : order) {
                const double seconds = runOnce(operation);
                out << operations()[operation] << ' ' << QString::number(seconds, 'f', 6) << '\n';
            }
        }
        out.flush();
        AppContext::setInstance(nullptr);
        return 0;
    } catch (const DbError& error) {
        QTextStream(stderr) << "client " << client + 1 << ": " << error.message() << '\n';
    } catch (const std::exception& error) {
        QTextStream(stderr) << "client " << client + 1 << ": " << QString::fromUtf8(error.what()) << '\n';
    }
    return 1;
}
