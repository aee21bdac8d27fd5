/*
 * Times makedb uploading an archive file into an empty server database and downloading it again,
 * against psql reading the copied tables. One psql, pointed at the postgres database, drops and
 * creates the bench's own database; makedb and the baseline work on that one. The first download
 * is compared with the original row by row. The database of the last run stays filled because the
 * baseline reads it, and is dropped at the end.
 */
#include "CommandLinePsql.h"
#include "Figure.h"

#include "db/ArchiveCopy.h"
#include "db/Database.h"
#include "db/Dialect.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <stdexcept>

// The whole archive file uploaded to an empty server database and downloaded again with the
// administrator's own command (makedb), then compared with the original row by row. The
// baseline is psql reading every copied table of the server database once (COPY to nowhere).
namespace {

ServerAddress serverFromEnvironment(const QString& database)
{
    // An unset variable gives an empty string, or 0 for the port; measureServerRoundTrip tests the
    // host and the certificate before it connects.
    ServerAddress address;
    address.host = qEnvironmentVariable("CHENGCHUAN_TEST_PG_HOST");
    address.port = qEnvironmentVariableIntValue("CHENGCHUAN_TEST_PG_PORT");
    address.user = qEnvironmentVariable("CHENGCHUAN_TEST_PG_USER");
    address.rootCertificate = qEnvironmentVariable("CHENGCHUAN_TEST_PG_ROOT_CERT");
    address.database = database;
    return address;
}

QString connectionString(const ServerAddress& address)
{
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 sslmode=verify-full sslrootcert=%5")
        .arg(address.host)
        .arg(address.port)
        .arg(address.database, address.user, address.rootCertificate);
}

void writeKeyFile(const QString& path, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the key file");
    // Set before the key is written, so its bytes go into a file already limited to the owner.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(key.toUtf8());
}

// Every row of every copied table equal, in id order (or the order of all columns where a
// table has no id); throws naming the first table that differs.
void compareArchives(Database& original, Database& copy)
{
    for (const QString& table : ArchiveCopy::copiedTables(original, copy)) {
        const QStringList columns = original.dialect().columns(original, table);
        // Both archives need the same fixed order for the walk below. Ordering by all columns
        // leaves only equal rows interchangeable, which cannot make the comparison fail.
        const QString order = columns.contains(QStringLiteral("id"), Qt::CaseInsensitive)
            ? QStringLiteral("id")
            : columns.join(QLatin1Char(','));
        const QString sql
            = QStringLiteral("select %1 from %2 order by %3").arg(columns.join(QLatin1Char(',')), table, order);
        Statement a = original.prepare(sql);
        Statement b = copy.prepare(sql);
        qint64 row = 0;
        while (true) {
            const bool moreA = a.next();
            const bool moreB = b.next();
            // With three rows against two, the third pass finds a row only in the original and
            // throws; without this test the values of a finished statement would be read.
            if (moreA != moreB)
                throw std::runtime_error(QStringLiteral("%1: the row counts differ").arg(table).toStdString());
            if (!moreA)
                break;
            // Counted from 1, for the message below.
            ++row;
            for (int c = 0; c < columns.size(); ++c) {
                if (a.value(c) != b.value(c))
                    throw std::runtime_error(QStringLiteral("%1: row %2, column %3 differs")
                                                 .arg(table)
                                                 .arg(row)
                                                 .arg(columns[c])
                                                 .toStdString());
            }
        }
    }
}

} // namespace

FigureResult measureServerRoundTrip(FigureContext& ctx, FigureResult result)
{
    // A database cannot be dropped over a connection to itself, so the administrative commands go
    // through postgres.
    const ServerAddress admin = serverFromEnvironment(QStringLiteral("postgres"));
    if (admin.host.isEmpty() || admin.rootCertificate.isEmpty())
        return withoutServer(ctx, result);
    const QString name = QStringLiteral("bench_roundtrip_n%1").arg(ctx.archive.staff());
    const ServerAddress target = serverFromEnvironment(name);
    CommandLinePsql psql(admin);
    const QString keyFile = ctx.scratchFolder + QStringLiteral("/archive.key");
    const QString download = ctx.scratchFolder + QStringLiteral("/download.mdb");
    writeKeyFile(keyFile, ctx.archive.databaseKey());

    // Each upload starts from an empty database. The force option ends sessions still open on the
    // old one, which would otherwise block the drop.
    auto emptyDatabase = [&] {
        psql.execute({ QStringLiteral("drop database if exists %1 with (force)").arg(name),
            QStringLiteral("create database %1 template template0").arg(name) });
    };
    // The first run needs this call, as the step after each run empties the database only for the
    // next one.
    emptyDatabase();
    std::vector<double> ours = timeRuns(
        ctx.runs,
        [&](int) {
            runProgram(QStringLiteral(MAKEDB_PROGRAM),
                { QStringLiteral("--server"), connectionString(target), QStringLiteral("--upload"),
                    ctx.archive.databaseFile(), QStringLiteral("--key-file"), keyFile });
            runProgram(QStringLiteral(MAKEDB_PROGRAM),
                { QStringLiteral("--server"), connectionString(target), QStringLiteral("--download"), download,
                    QStringLiteral("--key-file"), keyFile });
        },
        [&](int run) {
            // Only the first run's download is compared; the later ones are timed and removed.
            if (run == 0) {
                auto copy = Database::openReadOnly(download, ctx.archive.databaseKey());
                compareArchives(ctx.db, *copy);
            }
            QFile::remove(download);
            // With three runs the database is emptied after runs 0 and 1 but kept after run 2,
            // since the baseline below reads the uploaded tables.
            if (run + 1 < ctx.runs)
                emptyDatabase();
        });

    QStringList reads;
    auto server = Database::openServer(target);
    for (const QString& table : ArchiveCopy::copiedTables(ctx.db, *server))
        reads << QStringLiteral("copy %1 to stdout").arg(table);
    // The connection served only to list the tables, and is closed before the baseline runs.
    server.reset();
    std::vector<double> base = CommandLinePsql(target).time(reads, ctx.runs);
    psql.execute({ QStringLiteral("drop database if exists %1 with (force)").arg(name) });
    return measured(result, ours, base,
        QStringLiteral("ours: makedb upload and download, the download equal to the original in every row; "
                       "baseline: psql reading every table once"));
}
