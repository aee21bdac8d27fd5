/*
 * Rewrites an SQL statement for the server in one pass from left to right, then reads the source
 * again in describe for facts about it. Translation keeps the read position in the source and
 * appends to result.text. OrderTerms holds the same string and inserts into it, so what is
 * reported to it must be reported before it is written. The free functions ahead of the class only
 * look ahead and return indexes; they write nothing.
 */
#include "db/ServerSql.h"

#include "db/ServerSqlOrder.h"

#include <QRegularExpression>

namespace {

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

int skipSpaces(const QString& sql, int i)
{
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    return i;
}

int identifierEnd(const QString& sql, int i)
{
    while (i < sql.size() && isIdentifierPart(sql[i]))
        ++i;
    return i;
}

// The index after a quoted stretch whose opening quote is at `at` (a doubled quote stays inside).
int quotedEnd(const QString& sql, int at)
{
    const QChar quote = sql[at];
    int i = at + 1;
    // In 'it''s' the pair at 3 and 4 is skipped and the quote at 6 closes the stretch, giving 7.
    // Without a closing quote the result is sql.size(), so the rest is copied as it stands.
    while (i < sql.size()) {
        if (sql[i] != quote) {
            ++i;
        } else if (i + 1 < sql.size() && sql[i + 1] == quote) {
            i += 2;
        } else {
            return i + 1;
        }
    }
    return i;
}

// The index after the bracketed expression opening at `at`, or -1 when it does not close.
int bracketEnd(const QString& sql, int at)
{
    int depth = 0;
    for (int i = at; i < sql.size(); ++i) {
        if (sql[i] == QLatin1Char('('))
            ++depth;
        else if (sql[i] == QLatin1Char(')') && --depth == 0)
            return i + 1;
    }
    return -1;
}

// The index after one operand of a like pattern: a value, quoted text, a (qualified) name or a
// bracketed expression; -1 for anything else.
int operandEnd(const QString& sql, int i)
{
    const QChar c = sql[i];
    if (c == QLatin1Char('?'))
        return i + 1;
    if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
        return quotedEnd(sql, i);
    if (c == QLatin1Char('('))
        return bracketEnd(sql, i);
    if (c != QLatin1Char(':') && !isIdentifierStart(c))
        return -1;
    ++i;
    while (i < sql.size() && (isIdentifierPart(sql[i]) || sql[i] == QLatin1Char('.')))
        ++i;
    return i;
}

// The end of a like pattern: operands joined by ||; -1 when the pattern is of another shape.
int patternEnd(const QString& sql, int i)
{
    // The index returned lies right after the last operand, before any spaces, because the escape
    // clause goes there. In "name like ? || '%'" the scan starts at 9, passes the ? to 11, finds
    // || at 12 and ends after the quoted text at 18.
    for (;;) {
        i = skipSpaces(sql, i);
        if (i >= sql.size())
            return -1;
        i = operandEnd(sql, i);
        if (i < 0)
            return -1;
        const int after = skipSpaces(sql, i);
        if (sql.mid(after, 2) != QLatin1String("||"))
            return i;
        i = after + 2;
    }
}

bool isWordAt(const QString& sql, int at, QLatin1String word)
{
    // The character after the word is checked too, so "escaped" does not pass for "escape".
    return sql.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0
        && (at + word.size() >= sql.size() || !isIdentifierPart(sql[at + word.size()]));
}

// One pass over a statement in the program's form, writing the server's.
class Translation {
public:
    Translation(const QString& sql, ServerSql& result)
        : m_sql(sql)
        , m_result(result)
        , m_out(result.text)
        , m_order(result.text)
    {
        m_out.reserve(sql.size() + 16);
    }

    void run()
    {
        while (m_at < m_sql.size()) {
            // Tested before the next step writes anything, so the clause lands between the pattern
            // and what follows it.
            if (!m_noEscapeAt.isEmpty() && m_noEscapeAt.front() == m_at) {
                m_noEscapeAt.removeFirst();
                m_out += QStringLiteral(" escape ''");
            }
            step();
        }
        m_order.finish();
        // A pattern that runs to the end of the statement stops at m_sql.size(), an index the loop
        // never tests.
        if (!m_noEscapeAt.isEmpty())
            m_out += QStringLiteral(" escape ''");
    }

private:
    QChar at(int offset = 0) const
    {
        return m_at + offset < m_sql.size() ? m_sql[m_at + offset] : QChar();
    }

    void step()
    {
        // Quotes and -- comments are taken whole, so a ? or :name inside them gets no number. The
        // pair :: is copied in one go, since otherwise the second colon of x::text would start a
        // value named :text.
        const QChar c = at();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quoted();
        else if (c == QLatin1Char('-') && at(1) == QLatin1Char('-'))
            comment();
        else if (c == QLatin1Char('?'))
            value(QString());
        else if (c == QLatin1Char(':') && at(1) == QLatin1Char(':'))
            copy(2);
        else if (c == QLatin1Char(':') && isIdentifierStart(at(1)))
            value(m_sql.mid(m_at, identifierEnd(m_sql, m_at + 1) - m_at));
        else if (isIdentifierStart(c))
            word();
        else
            punctuation(c);
    }

    void copy(int length)
    {
        m_out += QStringView(m_sql).mid(m_at, length);
        m_at += length;
    }

    void quoted()
    {
        m_order.other(m_depth);
        copy(quotedEnd(m_sql, m_at) - m_at);
    }

    void comment()
    {
        const int end = m_sql.indexOf(QLatin1Char('\n'), m_at);
        copy((end < 0 ? m_sql.size() : end) - m_at);
    }

    // '?' (name empty) or ':name': the server's numbered value, one number per name.
    void value(const QString& name)
    {
        m_order.other(m_depth);
        // QHash gives 0 for a name not met yet, which can serve as the mark because numbers start
        // at 1. "a = :x or b = ? or c = :x" becomes "a = $1 or b = $2 or c = $1", with
        // parameterCount 2.
        int number = name.isEmpty() ? 0 : m_result.parameterNames.value(name);
        if (number == 0) {
            number = ++m_result.parameterCount;
            if (!name.isEmpty())
                m_result.parameterNames.insert(name, number);
        }
        m_out += QLatin1Char('$') + QString::number(number);
        m_at += name.isEmpty() ? 1 : int(name.size());
    }

    void word()
    {
        const int end = identifierEnd(m_sql, m_at);
        const QString word = m_sql.mid(m_at, end - m_at);
        const QString lower = word.toLower();
        // Keywords go in as well; when a name occurs in several spellings, the last one stays.
        m_result.spelling.insert(lower, word);
        m_order.word(lower, m_depth);
        if (lower == QLatin1String("like")) {
            like(end);
        } else {
            m_out += word;
        }
        m_at = end;
    }

    // The file's like ignores the case of Latin letters and has no escape character unless
    // told; the server's would match case and take a backslash as one.
    void like(int end)
    {
        // Only the word itself is written here. The pattern is merely measured, and the main loop
        // translates it afterwards, so its values still get their numbers. An escape clause
        // already present is kept and no second one added; an empty escape string turns the
        // server's escape character off.
        m_out += QStringLiteral("ilike");
        const int patternStop = patternEnd(m_sql, end);
        if (patternStop > 0 && !isWordAt(m_sql, skipSpaces(m_sql, patternStop), QLatin1String("escape")))
            m_noEscapeAt.append(patternStop);
    }

    void punctuation(QChar c)
    {
        // An opening bracket is reported with the depth outside it, a closing one with the depth
        // inside. The first thus counts as part of the term around it, and the ) of "over (order
        // by x)" ends that order by.
        if (c == QLatin1Char('(')) {
            m_order.other(m_depth);
            ++m_depth;
        } else if (c == QLatin1Char(')')) {
            m_order.closing(m_depth);
            --m_depth;
        } else if (c == QLatin1Char(',')) {
            m_order.comma(m_depth);
        } else if (c == QLatin1Char(';')) {
            m_order.finish();
        } else if (!c.isSpace()) {
            m_order.other(m_depth);
        }
        copy(1);
    }

    const QString& m_sql;
    ServerSql& m_result;
    QString& m_out;
    OrderTerms m_order;
    // Indexes into m_sql, not into m_out.
    QList<int> m_noEscapeAt;
    int m_depth = 0;
    int m_at = 0;
};

// What the connection needs to know of a statement beside its text.
void describe(const QString& sql, ServerSql& result)
{
    static const QRegularExpression insert(
        QStringLiteral("^\\s*insert\\s+into\\s+([A-Za-z_][A-Za-z0-9_]*)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression returning(
        QStringLiteral("\\breturning\\b"), QRegularExpression::CaseInsensitiveOption);
    // Anchored at the start, so the set inside "update t set a = 1" leaves that statement
    // cacheable.
    static const QRegularExpression command(
        QStringLiteral("^\\s*(begin|commit|rollback|savepoint|release|create|alter|drop|set|"
                       "lock|truncate|listen|unlisten|notify|vacuum|analyze)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch match = insert.match(sql);
    if (match.hasMatch())
        result.insertTable = match.captured(1).toLower();
    result.hasReturning = returning.match(sql).hasMatch();
    result.cacheable = !command.match(sql).hasMatch();
}

} // namespace

ServerSql ServerSql::translate(const QString& sql)
{
    ServerSql result;
    Translation(sql, result).run();
    describe(sql, result);
    return result;
}
