/*
 * Finds out which statements a piece of work sends by reading the PostgreSQL server's log. capture
 * switches statement logging on, sets a mark in the log before and after the work, cuts out the
 * part between and rebuilds each statement of this database with its values written in. Logging is
 * a setting of the whole server, so the admin connection needs the right to change it, and it is
 * reset when the work throws too. The log must be a file this process can read.
 */
#include "StatementCapture.h"

#include "db/Database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <stdexcept>

namespace {

// The log line prefix while capturing: the database's name between markers.
QString prefixOf(const QString& database)
{
    // Must match the log_line_prefix that setLogging sets, where the server puts the database's
    // name for %d: bench_n500 gives "@@bench_n500@@ ".
    return QStringLiteral("@@%1@@ ").arg(database);
}

struct LogEntry {
    QString kind; // LOG, DETAIL, ERROR, ...
    QString text;
};

// The entries of one database: a line that starts with the prefix opens an entry, lines that
// start with a tab continue it.
std::vector<LogEntry> entriesOf(const QString& log, const QString& database)
{
    const QString prefix = prefixOf(database);
    // Splits "LOG:  statement: select 1" into the kind LOG and the text "statement: select 1"; the
    // server puts two spaces after the colon.
    static const QRegularExpression head(QStringLiteral("^([A-Z]+):  (.*)$"));
    std::vector<LogEntry> entries;
    bool inside = false;
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        // Continuation lines carry no prefix, so they are tested first and follow the entry before
        // them: kept if it was ours, dropped if it belonged to another database.
        if (line.startsWith(QLatin1Char('\t'))) {
            if (inside)
                entries.back().text += QLatin1Char('\n') + line.mid(1);
            continue;
        }
        inside = line.startsWith(prefix);
        if (!inside)
            continue;
        auto match = head.match(line.mid(prefix.size()));
        if (!match.hasMatch()) {
            inside = false;
            continue;
        }
        entries.push_back({ match.captured(1), match.captured(2) });
    }
    return entries;
}

// "$1 = '...', $2 = NULL" as the literals to write in, by number.
QHash<int, QString> parameterLiterals(const QString& detail)
{
    QHash<int, QString> literals;
    // \G ties the match to the position reached so far, so the loop ends at the first text that is
    // not the next parameter instead of searching on past it.
    static const QRegularExpression name(QStringLiteral("\\G\\s*,?\\s*\\$(\\d+) = "));
    int at = 0;
    while (true) {
        auto match = name.match(detail, at);
        if (!match.hasMatch())
            break;
        int number = match.captured(1).toInt();
        at = match.capturedEnd();
        if (detail.mid(at, 4) == QLatin1String("NULL")) {
            literals.insert(number, QStringLiteral("NULL"));
            at += 4;
            continue;
        }
        if (at >= detail.size() || detail[at] != QLatin1Char('\''))
            throw std::runtime_error("unreadable parameters in the server's log");
        int end = at + 1;
        // A doubled quote is part of the value and a single one ends it: $1 = 'it''s', $2 = NULL
        // gives 'it''s' for 1 and NULL for 2.
        while (end < detail.size()) {
            if (detail[end] == QLatin1Char('\'')) {
                if (end + 1 < detail.size() && detail[end + 1] == QLatin1Char('\'')) {
                    end += 2;
                    continue;
                }
                break;
            }
            ++end;
        }
        literals.insert(number, detail.mid(at, end - at + 1)); // quoted as SQL quotes it
        at = end + 1;
    }
    return literals;
}

// The statement with each $n outside quotes replaced by its literal.
QString withLiterals(const QString& sql, const QHash<int, QString>& literals)
{
    QString out;
    // Null means outside quotes. A doubled quote closes and at once reopens the string, so the
    // text after it is still copied unchanged.
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        QChar c = sql[i];
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
            continue;
        }
        // PostgreSQL allows $ inside a name, so in a$1 it is no parameter.
        bool startsName = i > 0 && (sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_'));
        if (c == QLatin1Char('$') && !startsName && i + 1 < sql.size() && sql[i + 1].isDigit()) {
            // Reads the whole number, so that $12 is not taken for $1 followed by a 2.
            int end = i + 1;
            while (end < sql.size() && sql[end].isDigit())
                ++end;
            int number = sql.mid(i + 1, end - i - 1).toInt();
            if (!literals.contains(number))
                throw std::runtime_error("a parameter without its value in the server's log");
            out += literals.value(number);
            // The loop's ++i then moves to the first character after the number. The literal
            // itself is not scanned, so a $2 inside a value stays as it is.
            i = end - 1;
            continue;
        }
        out += c;
    }
    return out;
}

// The log gives a prepared statement first and its values in a DETAIL entry after it, so the
// statement waits in pending until that entry, the next LOG entry or the end. "execute <unnamed>:
// select $1" followed by "parameters: $1 = '5'" becomes select '5'.
QStringList statementsOf(const std::vector<LogEntry>& entries)
{
    // The dot must match line breaks too, as a statement may span several lines.
    static const QRegularExpression execute(
        QStringLiteral("^execute [^:]+: (.*)$"), QRegularExpression::DotMatchesEverythingOption);
    QStringList statements;
    QString pending;
    auto flush = [&](const QHash<int, QString>& literals) {
        if (!pending.isEmpty())
            statements << withLiterals(pending, literals);
        pending.clear();
    };
    for (const LogEntry& entry : entries) {
        if (entry.kind == QLatin1String("ERROR"))
            throw std::runtime_error(("the server refused a statement: " + entry.text).toStdString());
        if (entry.kind == QLatin1String("DETAIL") && entry.text.startsWith(QLatin1String("parameters: "))) {
            // 12 is the length of "parameters: ", as 11 below is that of "statement: ".
            flush(parameterLiterals(entry.text.mid(12)));
            continue;
        }
        if (entry.kind != QLatin1String("LOG"))
            continue;
        // A statement still waiting here had no parameters; if it does contain a $n, withLiterals
        // throws.
        flush({});
        if (entry.text.startsWith(QLatin1String("statement: ")))
            statements << entry.text.mid(11);
        else if (auto match = execute.match(entry.text); match.hasMatch())
            pending = match.captured(1);
    }
    flush({});
    return statements;
}

} // namespace

StatementCapture::StatementCapture(
    Database& db, const CommandLinePsql& admin, const QString& logFile, const QString& database)
    : m_db(db)
    , m_admin(admin)
    , m_logFile(logFile)
    , m_database(database)
{
}

// The new values take effect with pg_reload_conf, which is why both lists end with it.
void StatementCapture::setLogging(bool on) const
{
    m_admin.execute(
        on ? QStringList { QStringLiteral("alter system set log_statement = 'all'"),
            QStringLiteral("alter system set log_line_prefix = '@@%d@@ '"), QStringLiteral("select pg_reload_conf()") }
           : QStringList { QStringLiteral("alter system reset log_statement"),
               QStringLiteral("alter system reset log_line_prefix"), QStringLiteral("select pg_reload_conf()") });
}

QString StatementCapture::logBetween(qint64 start, qint64 end) const
{
    QFile log(m_logFile);
    if (!log.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read the server's log " + m_logFile).toStdString());
    // start and end are byte offsets into the file, so the bytes are cut first and decoded
    // afterwards.
    log.seek(start);
    return QString::fromUtf8(log.read(end - start));
}

// Sends the mark as a query of its own until it turns up in the log, for up to ten seconds, and
// returns the byte offset just after the line that holds it. Finding it also shows that logging is
// on for this connection, so the work must not start earlier.
qint64 StatementCapture::markLog(const QString& mark)
{
    QElapsedTimer clock;
    clock.start();
    // The server's backends take the new settings between statements, soon but not at once.
    while (clock.elapsed() < 10000) {
        m_db.scalar(QStringLiteral("select cast(? as text)"), { mark });
        QFile log(m_logFile);
        if (!log.open(QIODevice::ReadOnly))
            throw std::runtime_error(("cannot read the server's log " + m_logFile).toStdString());
        QByteArray text = log.readAll();
        // The last occurrence counts, since several tries may have been logged.
        qsizetype at = text.lastIndexOf(mark.toUtf8());
        if (at >= 0) {
            qsizetype end = text.indexOf('\n', at);
            return end < 0 ? text.size() : end + 1;
        }
        QThread::msleep(50);
    }
    throw std::runtime_error("the server does not log the statements");
}

QStringList StatementCapture::capture(const std::function<void()>& work)
{
    setLogging(true);
    QStringList statements;
    try {
        ++m_marks;
        // The part read starts after the opening mark's line and ends after the closing mark's, so
        // the closing query is in it and comes last.
        qint64 start = markLog(QStringLiteral("capture-start-%1").arg(m_marks));
        work();
        qint64 end = markLog(QStringLiteral("capture-end-%1").arg(m_marks));
        statements = statementsOf(entriesOf(logBetween(start, end), m_database));
        // The closing mark is no part of the work.
        if (!statements.isEmpty())
            statements.removeLast();
    } catch (...) {
        // The server would go on logging all statements if the exception left without this reset.
        setLogging(false);
        throw;
    }
    setLogging(false);
    return statements;
}
