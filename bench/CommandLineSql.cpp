/*
 * Runs SQL through the sqlcipher shell as a child process. The timing, execute and scalar calls
 * build a script that begins with the key, and run() feeds it to a new shell and returns what it
 * printed. No session outlives a call, so each one unlocks the file again.
 */
#include "CommandLineSql.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <stdexcept>

namespace {

QString quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Newlines inside a statement would not change the timing, but one line per statement keeps
// the script readable when it has to be debugged by hand.
QString oneLine(QString sql)
{
    // With the ends trimmed, the test below sees the real last character. A statement without its
    // semicolon would run on into the next line of the script.
    sql = sql.simplified();
    return sql.endsWith(QLatin1Char(';')) ? sql : sql + QLatin1Char(';');
}

} // namespace

CommandLineSql::CommandLineSql(const QString& databaseFile, const QString& key)
    : m_file(databaseFile)
    , m_key(key)
{
}

bool CommandLineSql::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty();
}

QString CommandLineSql::run(const QString& script) const
{
    QProcess shell;
    shell.start(QStringLiteral("sqlcipher"), { QStringLiteral("-bail"), m_file });
    if (!shell.waitForStarted())
        throw std::runtime_error("cannot start sqlcipher");
    shell.write(script.toUtf8());
    // The shell exits at end of input; with the channel left open, the unlimited wait below would
    // never return.
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    QString errors = QString::fromUtf8(shell.readAllStandardError()).trimmed();
    // Any error output counts as failure, even with exit code 0.
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0 || !errors.isEmpty())
        throw std::runtime_error(
            ("sqlcipher: " + (errors.isEmpty() ? QStringLiteral("failed") : errors)).toStdString());
    return QString::fromUtf8(shell.readAllStandardOutput());
}

std::vector<double> CommandLineSql::time(const std::vector<QStringList>& runs) const
{
    // The key is derived at the first real read, so the count query forces that before the timer
    // is switched on.
    QString script
        = QStringLiteral("PRAGMA key=%1;\n.output /dev/null\nselect count(*) from sqlite_master;\n.timer on\n")
              .arg(quoted(m_key));
    for (const QStringList& statements : runs) {
        for (const QString& sql : statements)
            script += oneLine(sql) + QLatin1Char('\n');
    }
    static const QRegularExpression timer(
        QStringLiteral("^Run Time: real ([0-9.]+)"), QRegularExpression::MultilineOption);
    std::vector<double> seconds;
    // Timings come back in script order: two runs of two statements printing 0.01, 0.02, 0.03 and
    // 0.04 give 0.03 and 0.07.
    auto it = timer.globalMatch(run(script));
    for (const QStringList& statements : runs) {
        double total = 0;
        for (int i = 0; i < statements.size(); ++i) {
            if (!it.hasNext())
                throw std::runtime_error("sqlcipher printed fewer timings than statements");
            total += it.next().captured(1).toDouble();
        }
        seconds.push_back(total);
    }
    return seconds;
}

std::vector<double> CommandLineSql::time(const QStringList& statements, int runs) const
{
    return time(std::vector<QStringList>(size_t(runs), statements));
}

void CommandLineSql::execute(const QStringList& statements) const
{
    QString script = QStringLiteral("PRAGMA key=%1;\n").arg(quoted(m_key));
    for (const QString& sql : statements)
        script += oneLine(sql) + QLatin1Char('\n');
    run(script);
}

QString CommandLineSql::scalar(const QString& sql) const
{
    QString output = run(QStringLiteral("PRAGMA key=%1;\n%2\n").arg(quoted(m_key), oneLine(sql)));
    return output.trimmed().section(QLatin1Char('\n'), -1).trimmed();
}
