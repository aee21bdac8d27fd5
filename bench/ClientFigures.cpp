/*
 * Compares the times of server operations with four clients at once against those of one client
 * alone. Each client is a separate process of the bench program; runClients() starts them,
 * releases them together and reads the times they print. clientsMeasurement() does this once and
 * keeps the result for later calls, so the first figure's context sets the number of runs.
 * clientsFigure() then takes out the operation and the percentile that a figure asks for.
 */
#include "Figure.h"
#include "ServerArchive.h"
#include "ServerClient.h"

#include <QHash>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

constexpr int kClients = 4;
constexpr int kRoundsPerRun = 20; // rounds of the three operations per client and run

// Every client's seconds of each operation, pooled.
using Latencies = QHash<QString, std::vector<double>>;

// The nearest-rank percentile.
double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Of 240 times the 99th percentile is number 238 in order (0.99 * 240 = 237.6, rounded up); of
    // 60 it is number 60, the slowest. Ranks count from 1, hence the lower bound of the clamp and
    // the - 1.
    const size_t rank = size_t(std::ceil(share * double(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

QStringList clientArguments(const FigureContext& ctx, int client, int rounds)
{
    return { QStringLiteral("server-client"), QStringLiteral("--cache"), ctx.cacheRoot, QStringLiteral("--staff"),
        QString::number(ctx.archive.staff()), QStringLiteral("--seed"), QString::number(ctx.facts.seed),
        QStringLiteral("--client"), QString::number(client), QStringLiteral("--rounds"), QString::number(rounds) };
}

// Clients are numbered from 0 in the code and from 1 in messages.
QString failureOf(QProcess& process, int client)
{
    return QStringLiteral("client %1 failed: %2")
        .arg(client + 1)
        .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
}

// Starts the clients, lets them set up, starts them together and collects their lines.
Latencies runClients(const FigureContext& ctx, int clients, int rounds)
{
    // On a throw this vector destroys its processes, and QProcess kills one that is still running,
    // so no client is left waiting for its go.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int client = 0; client < clients; ++client) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(ctx.benchProgram, clientArguments(ctx, client, rounds));
    }
    for (int client = 0; client < clients; ++client) {
        QProcess& process = *processes[client];
        // The five minutes apply to each wait for output. A client that exits during its setup
        // ends the wait as well, and its error output goes into the message.
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(300000))
                throw std::runtime_error(failureOf(process, client).toStdString());
        }
        if (process.readLine().trimmed() != "ready")
            throw std::runtime_error(failureOf(process, client).toStdString());
    }
    // Sent only when every client has reported ready, so that no client's setup runs while another
    // is being timed.
    for (auto& process : processes)
        process->write("go\n");
    Latencies latencies;
    for (int client = 0; client < clients; ++client) {
        QProcess& process = *processes[client];
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            throw std::runtime_error(failureOf(process, client).toStdString());
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            // A time is an operation's name and its seconds; lines with another number of parts
            // are skipped.
            if (parts.size() == 2)
                latencies[QString::fromLatin1(parts[0])].push_back(parts[1].toDouble());
        }
    }
    return latencies;
}

// One client alone and four at once, measured once for all the figures of this file.
struct ClientsMeasurement {
    Latencies alone;
    Latencies together;
    QString problem;
};

const ClientsMeasurement& clientsMeasurement(const FigureContext& ctx)
{
    static std::optional<ClientsMeasurement> measurement;
    if (measurement)
        return *measurement;
    // Filled before the measuring starts, so that a failure is kept too: later figures then report
    // the same problem without running the clients again.
    measurement.emplace();
    // Alone and together take turns, so that a change in the machine's load meanwhile falls on
    // both sides.
    try {
        for (int run = 0; run < ctx.runs; ++run) {
            for (auto [clients, pooled] :
                { std::pair { 1, &measurement->alone }, std::pair { kClients, &measurement->together } }) {
                const Latencies latencies = runClients(ctx, clients, kRoundsPerRun);
                for (auto it = latencies.begin(); it != latencies.end(); ++it)
                    (*pooled)[it.key()].insert((*pooled)[it.key()].end(), it.value().begin(), it.value().end());
            }
        }
    } catch (const std::exception& error) {
        measurement->problem = QString::fromUtf8(error.what());
    }
    return *measurement;
}

QString milliseconds(double seconds)
{
    return QStringLiteral("%1 ms").arg(seconds * 1000, 0, 'f', 1);
}

FigureResult clientsFigure(FigureContext& ctx, FigureResult result, const QString& operation, double share)
{
    if (!ctx.server)
        return withoutServer(ctx, result);
    const ClientsMeasurement& measurement = clientsMeasurement(ctx);
    if (!measurement.problem.isEmpty())
        throw std::runtime_error(measurement.problem.toStdString());
    // value() returns a copy, which the reference keeps alive. An operation that no client printed
    // gives an empty list and so the error below.
    const std::vector<double>& alone = measurement.alone.value(operation);
    const std::vector<double>& together = measurement.together.value(operation);
    if (alone.empty() || together.empty())
        throw std::runtime_error("a client printed no times");
    result.status = FigureResult::Status::Measured;
    // The four clients count as ours and the single one as the baseline, so the figure is about
    // the slowdown and not about a fixed time.
    result.ours = percentile(together, share);
    result.base = percentile(alone, share);
    result.note = QStringLiteral("%1 clients: median %2, p99 %3 (%4 times); 1 client: median %5, p99 %6 (%7 times)")
                      .arg(kClients)
                      .arg(milliseconds(percentile(together, 0.5)), milliseconds(percentile(together, 0.99)))
                      .arg(together.size())
                      .arg(milliseconds(percentile(alone, 0.5)), milliseconds(percentile(alone, 0.99)))
                      .arg(alone.size());
    return result;
}

} // namespace

FigureResult measureServerClients(FigureContext& ctx, FigureResult result, const QString& operation)
{
    return clientsFigure(ctx, result, operation, 0.99);
}

FigureResult measureServerClientsMedian(FigureContext& ctx, FigureResult result, const QString& operation)
{
    return clientsFigure(ctx, result, operation, 0.5);
}
