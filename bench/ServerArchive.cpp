/*
 * Rebuilds the bench's PostgreSQL database from the generated archive and ties the program's
 * connection, a psql and a statement capture to it. The order of the steps matters: the delivered
 * schema is built, its counting indexes and tally trigger are dropped, the rows are copied, and
 * only then are the derived objects made again and the tables vacuumed. The database is dropped
 * and created on each call, so nothing from an earlier run carries over.
 */
#include "ServerArchive.h"

#include "archivebuilder/DeliveredDatabase.h"
#include "db/Database.h"
#include "db/DerivedData.h"
#include "db/Dialect.h"
#include "db/Transaction.h"
#include "settings/AppSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <stdexcept>

namespace {

// The counting indexes and the tally's trigger are made again after the rows: fifteen
// indexes kept up row by row, and a tally row updated once per employee in one transaction,
// would cost many times the copy itself.
void dropDerived(Database& db)
{
    Transaction transaction(db);
    for (const QString& index : DerivedData::countIndexes())
        db.execute(QStringLiteral("drop index if exists %1").arg(index));
    db.execute(QStringLiteral("drop trigger if exists staff_tally_change on baseinfo"));
    transaction.commit();
}

// The file's column list drives both statements, so value c of a row read lands in the parameter
// for the same column. Each column of the file's table must therefore exist on the server under
// the same name.
void copyStaff(Database& file, Database& server, const ServerArchive::Log& log)
{
    const QStringList columns = file.dialect().columns(file, QStringLiteral("baseinfo"));
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString list = columns.join(QLatin1Char(','));
    Statement read = file.prepare(QStringLiteral("select %1 from baseinfo order by id").arg(list));
    Transaction transaction(server);
    // Rows already in the new table would clash with the copied ids or be counted along with them.
    server.execute(QStringLiteral("delete from baseinfo"));
    Statement insert = server.prepare(
        QStringLiteral("insert into baseinfo (%1) values (%2)").arg(list, marks.join(QLatin1Char(','))));
    int copied = 0;
    while (read.next()) {
        insert.reset();
        // Parameters count from 1, the columns of a row read from 0.
        for (int c = 0; c < columns.size(); ++c)
            insert.bind(c + 1, read.value(c));
        insert.run();
        if (++copied % 10000 == 0)
            log(QStringLiteral("  %1 copied").arg(copied));
    }
    // The ids were inserted explicitly, which does not advance a PostgreSQL sequence, so this
    // follows the last insert, inside the same transaction.
    server.dialect().syncIds(server);
    transaction.commit();
}

} // namespace

// `m_db` is declared first and so is filled before `m_capture` takes a reference to the database;
// the parameter `db` is already empty by then.
ServerArchive::ServerArchive(
    std::unique_ptr<Database> db, const CommandLinePsql& admin, const QString& database, const QString& logFile)
    : m_db(std::move(db))
    , m_psql(admin.on(database))
    , m_capture(*m_db, admin, logFile, database)
{
}

ServerArchive::~ServerArchive() = default;

ServerAddress ServerArchive::environmentAddress()
{
    ServerAddress address;
    address.host = qEnvironmentVariable("CHENGCHUAN_TEST_PG_HOST");
    address.port = qEnvironmentVariableIntValue("CHENGCHUAN_TEST_PG_PORT");
    address.user = qEnvironmentVariable("CHENGCHUAN_TEST_PG_USER");
    address.rootCertificate = qEnvironmentVariable("CHENGCHUAN_TEST_PG_ROOT_CERT");
    // Callers test only the host, so an address without a root certificate is turned into "no
    // server" here.
    if (address.rootCertificate.isEmpty())
        address.host.clear();
    return address;
}

QString ServerArchive::databaseName(int staff)
{
    return QStringLiteral("bench_n%1").arg(staff);
}

std::unique_ptr<ServerArchive> ServerArchive::fromEnvironment(
    Database& file, const AppSettings& settings, int staff, const Log& log)
{
    ServerAddress address = environmentAddress();
    if (address.host.isEmpty())
        return nullptr;
    QString logFile = qEnvironmentVariable("CHENGCHUAN_BENCH_PG_LOG");
    if (logFile.isEmpty())
        logFile = QFileInfo(address.rootCertificate).dir().filePath(QStringLiteral("server.log"));
    const QString name = databaseName(staff);
    // PostgreSQL cannot drop the database a session is connected to, so the admin commands go
    // through `postgres`.
    address.database = QStringLiteral("postgres");
    CommandLinePsql admin(address);
    admin.execute({ QStringLiteral("drop database if exists %1 with (force)").arg(name),
        QStringLiteral("create database %1 template template0").arg(name) });
    address.database = name;
    auto db = Database::openServer(address);
    QElapsedTimer clock;
    clock.start();
    log(QStringLiteral("server: copying %1 staff into the database %2 ...").arg(staff).arg(name));
    DeliveredDatabase::buildOnServer(*db, settings);
    dropDerived(*db);
    copyStaff(file, *db, log);
    DerivedData::ensure(*db);
    // What the server's autovacuum would do soon after a load this size: the planner's
    // statistics, and the visibility map that lets a count read an index alone.
    admin.on(name).execute({ QStringLiteral("vacuum (analyze)") });
    log(QStringLiteral("  copied in %1 s").arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    // The constructor is private, which std::make_unique cannot reach.
    return std::unique_ptr<ServerArchive>(new ServerArchive(std::move(db), admin, name, logFile));
}

Database& ServerArchive::db()
{
    return *m_db;
}

const CommandLinePsql& ServerArchive::psql() const
{
    return m_psql;
}

StatementCapture& ServerArchive::capture()
{
    return m_capture;
}
