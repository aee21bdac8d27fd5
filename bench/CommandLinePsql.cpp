/*
 * Runs SQL through the psql program, either to execute statements or to time them. Everything
 * passes through run(), which starts a new psql process, feeds it the script on standard input and
 * returns its output. Timing relies on psql's own measurements, which are read back from that
 * output, so the start of the process and the connection are not counted.
 */
#include "CommandLinePsql.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <stdexcept>

namespace {

// A value of a libpq connection string: quoted, with quotes and backslashes escaped.
QString connectionValue(QString value)
{
    // Backslashes are doubled first; in the other order the ones added before quotes would be
    // doubled too. The value a'b\c becomes a\'b\\c within the outer quotes.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// psql sends a statement only at its semicolon; without one, the next line would be read as its
// continuation.
QString oneStatement(QString sql)
{
    sql = sql.trimmed();
    return sql.endsWith(QLatin1Char(';')) ? sql : sql + QLatin1Char(';');
}

} // namespace

CommandLinePsql::CommandLinePsql(const ServerAddress& address)
    : m_address(address)
{
}

bool CommandLinePsql::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty();
}

// Changes only the database name in a copy of the address, so this object keeps its own.
CommandLinePsql CommandLinePsql::on(const QString& database) const
{
    ServerAddress address = m_address;
    address.database = database;
    return CommandLinePsql(address);
}

QString CommandLinePsql::connectionString() const
{
    // verify-full makes libpq check the server's certificate against the root certificate and the
    // host name against the certificate. The password is left out because this string becomes a
    // command line argument; run() passes it separately.
    QStringList parts { QStringLiteral("host=") + connectionValue(m_address.host),
        QStringLiteral("port=") + QString::number(m_address.port),
        QStringLiteral("dbname=") + connectionValue(m_address.database),
        QStringLiteral("user=") + connectionValue(m_address.user), QStringLiteral("sslmode=verify-full"),
        QStringLiteral("sslrootcert=") + connectionValue(m_address.rootCertificate),
        QStringLiteral("client_encoding=UTF8") };
    return parts.join(QLatin1Char(' '));
}

QString CommandLinePsql::run(const QString& script) const
{
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!m_address.password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), m_address.password);
    shell.setProcessEnvironment(environment);
    // -X ignores the user's psqlrc, which could change the output. ON_ERROR_STOP makes psql stop
    // at the first error and exit with a non-zero code, which is checked below.
    shell.start(QStringLiteral("psql"),
        { QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
            QStringLiteral("-d"), connectionString(), QStringLiteral("-f"), QStringLiteral("-") });
    if (!shell.waitForStarted())
        throw std::runtime_error("cannot start psql");
    shell.write(script.toUtf8());
    // psql reads until the end of its input, so without this the unlimited wait below would never
    // return.
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    QString errors = QString::fromUtf8(shell.readAllStandardError()).trimmed();
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        throw std::runtime_error(("psql: " + (errors.isEmpty() ? QStringLiteral("failed") : errors)).toStdString());
    return QString::fromUtf8(shell.readAllStandardOutput());
}

// Returns one total in seconds per run. All runs share one session, and each list entry must hold
// a single statement, because the timings are matched to entries by count.
std::vector<double> CommandLinePsql::time(const std::vector<QStringList>& runs) const
{
    // Query results go to /dev/null while the timing lines still reach standard output. The first
    // select comes before timing is switched on and so leaves no line to count.
    QString script = QStringLiteral("\\o /dev/null\nselect 1;\n\\timing on\n");
    for (const QStringList& statements : runs) {
        for (const QString& sql : statements)
            script += oneStatement(sql) + QLatin1Char('\n');
    }
    static const QRegularExpression timer(QStringLiteral("^Time: ([0-9.]+) ms"), QRegularExpression::MultilineOption);
    std::vector<double> seconds;
    auto it = timer.globalMatch(run(script));
    // Timings are used up in script order: with two runs of three statements, the first three of
    // the six add up to run one. 12.5 ms counts as 0.0125.
    for (const QStringList& statements : runs) {
        double total = 0;
        for (int i = 0; i < statements.size(); ++i) {
            if (!it.hasNext())
                throw std::runtime_error("psql printed fewer timings than statements");
            total += it.next().captured(1).toDouble() / 1000;
        }
        seconds.push_back(total);
    }
    return seconds;
}

// Repeats the same statements as separate runs within one psql session.
std::vector<double> CommandLinePsql::time(const QStringList& statements, int runs) const
{
    return time(std::vector<QStringList>(size_t(runs), statements));
}

// psql commits each statement by itself unless the list opens a transaction, so after a failure
// the earlier statements stay in effect.
void CommandLinePsql::execute(const QStringList& statements) const
{
    QString script;
    for (const QString& sql : statements)
        script += oneStatement(sql) + QLatin1Char('\n');
    run(script);
}
