#include "Figure.h"
#include "ServerArchive.h"

#include "db/Database.h"
#include "db/Transaction.h"

#include <QFile>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

// The administrator's download (makedb, as the nightly job runs it) of the server archive while
// four clerks keep saving, each with a connection of its own, against the same download with
// nobody writing. The loaded download must succeed: it reads one snapshot.
namespace {

constexpr int kWriters = 4;
constexpr auto kPause = std::chrono::milliseconds(100); // between one clerk's saves

QString connectionString(const ServerAddress& address)
{
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 sslmode=verify-full sslrootcert=%5")
        .arg(address.host)
        .arg(address.port)
        .arg(address.database, address.user, address.rootCertificate);
}

// Each clerk saves a daily note and a training row of an employee in one transaction, again and
// again, until stopped; what they wrote is removed afterwards.
class Clerks {
public:
    explicit Clerks(const ServerAddress& address)
    {
        for (int clerk = 0; clerk < kWriters; ++clerk) {
            m_threads.emplace_back([this, address, clerk] {
                try {
                    auto db = Database::openServer(address);
                    const QString bid = db->scalar(QStringLiteral("select BID from baseinfo where sflz=0 order by id "
                                                                  "limit 1 offset ?"),
                                              { clerk })
                                            .toString();
                    for (int n = 0; !m_stop; ++n) {
                        Transaction transaction(*db);
                        db->execute(QStringLiteral("insert into daily (DailyTitle) values (?)"),
                            { QStringLiteral("bench-writer-%1-%2").arg(clerk).arg(n) });
                        db->execute(QStringLiteral("insert into peixun (BID, Px_Name) values (?, ?)"),
                            { bid, QStringLiteral("bench-writer") });
                        transaction.commit();
                        ++m_saves;
                        std::this_thread::sleep_for(kPause);
                    }
                } catch (const std::exception& error) {
                    m_failure = QString::fromUtf8(error.what());
                }
            });
        }
    }
    ~Clerks()
    {
        stop();
    }
    void stop()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            if (thread.joinable())
                thread.join();
    }
    int saves() const
    {
        return m_saves;
    }
    // After stop().
    QString failure() const
    {
        return m_failure;
    }

private:
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_saves { 0 };
    QString m_failure; // written once by the failing thread, read after the join
};

} // namespace

FigureResult measureServerDownloadUnderLoad(FigureContext& ctx, FigureResult result)
{
    if (!ctx.server)
        return withoutServer(ctx, result);
    const ServerAddress address = ctx.server->db().server();
    const QString file = ctx.scratchFolder + QStringLiteral("/download.mdb");
    const QString keyFile = ctx.scratchFolder + QStringLiteral("/download.key");
    auto download = [&](int) {
        runProgram(QStringLiteral(MAKEDB_PROGRAM),
            { QStringLiteral("--server"), connectionString(address), QStringLiteral("--download"), file,
                QStringLiteral("--key-file"), keyFile });
    };
    auto removeDownload = [&](int) {
        QFile::remove(file);
        QFile::remove(keyFile);
    };

    std::vector<double> quiet = timeRuns(ctx.runs, download, removeDownload);
    std::vector<double> loaded;
    int saves = 0;
    QString failure;
    {
        Clerks clerks(address);
        loaded = timeRuns(ctx.runs, download, removeDownload);
        clerks.stop();
        saves = clerks.saves();
        failure = clerks.failure();
    }
    ctx.server->db().execute(QStringLiteral("delete from daily where DailyTitle like 'bench-writer-%'"));
    ctx.server->db().execute(QStringLiteral("delete from peixun where Px_Name='bench-writer'"));
    if (!failure.isEmpty())
        throw std::runtime_error(("a clerk's save failed: " + failure).toStdString());
    if (saves == 0)
        throw std::runtime_error("the clerks saved nothing during the downloads");
    return measured(result, loaded, quiet,
        QStringLiteral("ours: makedb --download while %1 clerks saved (%2 saves in all); baseline: the same "
                       "download with nobody writing")
            .arg(kWriters)
            .arg(saves));
}
