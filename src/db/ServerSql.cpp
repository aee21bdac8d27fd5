/*
 * Rewrites one SQL statement from the local file's dialect to the server's in a single pass from
 * left to right. translate() walks the source with one index, copies or replaces each piece into
 * the result's text, and counts bracket depth on the way. Every word and mark that can belong to
 * an "order by" is also reported to OrderTerms, which inserts into the same output string, so each
 * report has to come before the piece itself is appended. Facts about the statement as a whole,
 * such as its insert table, are read afterwards from the untouched source.
 */
#include "db/ServerSql.h"

#include <QRegularExpression>

namespace {

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// '$' may continue a name but not start one, so a$1 stays one word instead of ending in something
// that looks like a parameter.
bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Copies a quoted stretch (the opening quote at `at`) and returns the index after it.
int copyQuoted(const QString& sql, int at, QString& out)
{
    const QChar quote = sql[at];
    int i = at + 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            // A doubled quote stands for one quote inside the text, so 'it''s' is a single
            // stretch. Text without a closing quote runs to the end of the statement.
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        ++i;
    }
    out += QStringView(sql).mid(at, i - at);
    return i;
}

int skipSpaces(const QString& sql, int i)
{
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    return i;
}

// The end of a like pattern: one value, quoted text, (qualified) name or bracketed
// expression, or several joined with ||. -1 when the pattern is of another shape.
int patternEnd(const QString& sql, int i)
{
    for (;;) {
        i = skipSpaces(sql, i);
        if (i >= sql.size())
            return -1;
        const QChar c = sql[i];
        if (c == QLatin1Char('?')) {
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Only the index after the quoted text matters here, so the copy goes into a string
            // that is dropped.
            QString ignored;
            i = copyQuoted(sql, i, ignored);
        } else if (c == QLatin1Char('(')) {
            // Starts on the opening bracket, which takes the depth to 1, and stops on the bracket
            // that brings it back to 0. Brackets that never close give -1.
            int depth = 0;
            for (; i < sql.size(); ++i) {
                if (sql[i] == QLatin1Char('('))
                    ++depth;
                else if (sql[i] == QLatin1Char(')') && --depth == 0)
                    break;
            }
            if (i >= sql.size())
                return -1;
            ++i;
        } else if (c == QLatin1Char(':') || isIdentifierStart(c)) {
            ++i;
            while (i < sql.size() && (isIdentifierPart(sql[i]) || sql[i] == QLatin1Char('.')))
                ++i;
        } else {
            return -1;
        }
        // The returned index lies directly after the last operand, before any spaces, because
        // translate() compares it with its own position. For "? || '%' and" it is the index after
        // the second quote.
        int after = skipSpaces(sql, i);
        if (sql.mid(after, 2) != QLatin1String("||"))
            return i;
        i = after + 2;
    }
}

// The file sorts missing values before every other value, the server after them: each term of
// an "order by" says which it wants, so the lists come in the file's order. Ids are never
// missing and keep their plain order, which the primary key's index gives.
class OrderTerms {
public:
    explicit OrderTerms(QString& out)
        : m_out(out)
    {
    }

    void word(const QString& lower, int depth)
    {
        // Outside a list only the pair "order", "by" matters. The depth at that point is kept, so
        // that commas and brackets nested deeper, as in coalesce(a, b), do not end a term.
        if (!m_inOrder) {
            if (lower == QLatin1String("by") && m_previous == QLatin1String("order")) {
                m_inOrder = true;
                m_depth = depth;
                startTerm();
            }
            m_previous = lower;
            return;
        }
        static const QStringList ends { "limit", "offset", "fetch", "for", "union", "except", "intersect", "returning",
            "window" };
        // These words end the list only at its own depth. The word is not yet in the output, so
        // finish() still inserts in front of it: "order by name limit 5" becomes "order by name
        // nulls first limit 5".
        if (depth == m_depth && ends.contains(lower)) {
            finish();
            m_previous = lower;
            return;
        }
        m_words << lower;
        m_previous = lower;
    }
    void other(int depth)
    {
        // An empty string marks anything that is not a plain word. The term f.id is therefore kept
        // as "f", "", "id", which endTerm() recognises, while a quoted "id" leaves just a mark and
        // is treated like any other key.
        if (m_inOrder && depth == m_depth)
            m_words << QString();
    }
    // A comma or closing bracket at the depth of the list, or the end of the statement.
    void comma(int depth)
    {
        if (m_inOrder && depth == m_depth) {
            endTerm();
            startTerm();
        }
    }
    void closing(int depth)
    {
        // Called before the depth is lowered, so the bracket around a subquery or window ends the
        // list that was opened inside it.
        if (m_inOrder && depth == m_depth)
            finish();
    }
    void finish()
    {
        if (!m_inOrder)
            return;
        endTerm();
        m_inOrder = false;
    }

private:
    void startTerm()
    {
        m_words.clear();
    }
    void endTerm()
    {
        // A term that already says "nulls first" or "nulls last" keeps its own choice.
        if (m_words.isEmpty() || m_words.contains(QLatin1String("nulls")))
            return;
        const QString last = m_words.last();
        QStringList key = m_words;
        // The direction is taken off before the comparison with id, so "id desc" and "f.id desc"
        // count as ids too.
        if (last == QLatin1String("asc") || last == QLatin1String("desc"))
            key.removeLast();
        const bool isId = key == QStringList { QStringLiteral("id") }
            || (key.size() == 3 && key[1].isEmpty() && key[2] == QLatin1String("id"));
        if (isId)
            return;
        // Steps back over trailing spaces, so the words follow the term directly and the spacing
        // before the next piece is kept.
        qsizetype at = m_out.size();
        while (at > 0 && m_out[at - 1].isSpace())
            --at;
        // Missing values count as smallest in the file, so they come first in ascending order and
        // last in descending order.
        m_out.insert(
            at, last == QLatin1String("desc") ? QStringLiteral(" nulls last") : QStringLiteral(" nulls first"));
    }

    QString& m_out;
    QString m_previous;
    QStringList m_words;
    bool m_inOrder = false;
    int m_depth = 0;
};

} // namespace

ServerSql ServerSql::translate(const QString& sql)
{
    ServerSql result;
    QString& out = result.text;
    out.reserve(sql.size() + 16);
    // The file's like ignores the case of Latin letters and has no escape character unless
    // told; the server's would match case and take a backslash as one.
    QList<int> noEscapeAt;
    OrderTerms order(out);
    int depth = 0;
    int i = 0;
    while (i < sql.size()) {
        // The offsets count in the source, not in the output, whose length differs once anything
        // has been replaced. "a like ? and b" comes out as "a ilike $1 escape '' and b".
        if (!noEscapeAt.isEmpty() && noEscapeAt.front() == i) {
            noEscapeAt.removeFirst();
            out += QStringLiteral(" escape ''");
        }
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            order.other(depth);
            i = copyQuoted(sql, i, out);
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            // A comment is copied whole, so a '?' or an apostrophe inside it neither counts as a
            // parameter nor opens a quoted stretch.
            int end = sql.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? sql.size() : end;
            out += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('?')) {
            order.other(depth);
            out += QLatin1Char('$') + QString::number(++result.parameterCount);
            ++i;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char(':')) {
            // Both colons are taken together. Taken singly, the second one in a::text would look
            // like the start of a parameter named :text.
            out += QStringLiteral("::");
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && isIdentifierStart(sql[i + 1])) {
            int end = i + 1;
            while (end < sql.size() && isIdentifierPart(sql[end]))
                ++end;
            const QString name = sql.mid(i, end - i);
            // value() gives 0 for a name not seen yet, which works because numbers start at 1. A
            // repeated name reuses its number: "a = ? and b = :x and c = :x" gives $1, $2, $2 and
            // a count of 2.
            int number = result.parameterNames.value(name);
            if (number == 0) {
                number = ++result.parameterCount;
                result.parameterNames.insert(name, number);
            }
            out += QLatin1Char('$') + QString::number(number);
            i = end;
        } else if (isIdentifierStart(c)) {
            int end = i + 1;
            while (end < sql.size() && isIdentifierPart(sql[end]))
                ++end;
            const QString word = sql.mid(i, end - i);
            // "indexed by <index>" tells the file's planner which index to read; the server
            // plans for itself.
            if (word.compare(QLatin1String("indexed"), Qt::CaseInsensitive) == 0) {
                int by = skipSpaces(sql, end);
                if (sql.mid(by, 2).compare(QLatin1String("by"), Qt::CaseInsensitive) == 0 && by + 2 < sql.size()
                    && sql[by + 2].isSpace()) {
                    int name = skipSpaces(sql, by + 2);
                    int nameEnd = name;
                    while (nameEnd < sql.size() && isIdentifierPart(sql[nameEnd]))
                        ++nameEnd;
                    // Continues after the index name without writing anything, so neither the hint
                    // nor its index reaches the output, the spellings or the order list.
                    i = nameEnd;
                    continue;
                }
            }
            if (word.compare(QLatin1String("not"), Qt::CaseInsensitive) == 0) {
                int next = skipSpaces(sql, end);
                int nextEnd = next;
                while (nextEnd < sql.size() && isIdentifierPart(sql[nextEnd]))
                    ++nextEnd;
                // "not indexed" is the file's hint to use no index, and is dropped too. A "not"
                // before any other word falls through and is copied.
                int after = skipSpaces(sql, nextEnd);
                if (sql.mid(next, nextEnd - next).compare(QLatin1String("indexed"), Qt::CaseInsensitive) == 0
                    && sql.mid(after, 2).compare(QLatin1String("by"), Qt::CaseInsensitive) != 0) {
                    i = nextEnd;
                    continue;
                }
            }
            result.spelling.insert(word.toLower(), word);
            order.word(word.toLower(), depth);
            if (word.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0) {
                out += QStringLiteral("ilike");
                int patternStop = patternEnd(sql, end);
                if (patternStop > 0) {
                    int next = skipSpaces(sql, patternStop);
                    // Checks for "escape" as a whole word, so a longer name that merely begins
                    // with it does not count. A pattern with its own escape clause keeps that
                    // clause.
                    if (sql.mid(next, 6).compare(QLatin1String("escape"), Qt::CaseInsensitive) != 0
                        || (next + 6 < sql.size() && isIdentifierPart(sql[next + 6])))
                        noEscapeAt.append(patternStop);
                }
            } else {
                out += word;
            }
            i = end;
        } else {
            if (c == QLatin1Char('(')) {
                order.other(depth);
                ++depth;
            } else if (c == QLatin1Char(')')) {
                order.closing(depth);
                --depth;
            } else if (c == QLatin1Char(',')) {
                order.comma(depth);
            } else if (c == QLatin1Char(';')) {
                order.finish();
            } else if (!c.isSpace()) {
                order.other(depth);
            }
            // Appended after the calls above, so that a "nulls first" they insert lands in front
            // of the comma, bracket or semicolon.
            out += c;
            ++i;
        }
    }
    order.finish();

    // A pattern that ends with the statement is never reached inside the loop, which stops at that
    // very index, so its clause is added here.
    if (!noEscapeAt.isEmpty())
        out += QStringLiteral(" escape ''");
    static const QRegularExpression insert(
        QStringLiteral("^\\s*insert\\s+into\\s+([A-Za-z_][A-Za-z0-9_]*)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression returning(
        QStringLiteral("\\breturning\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression command(
        QStringLiteral("^\\s*(begin|commit|rollback|savepoint|release|create|alter|drop|set|"
                       "lock|truncate|listen|unlisten|notify|vacuum|analyze)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Only an unquoted table directly after "insert into" matches; otherwise insertTable stays
    // empty.
    QRegularExpressionMatch match = insert.match(sql);
    if (match.hasMatch())
        result.insertTable = match.captured(1).toLower();
    result.hasReturning = returning.match(sql).hasMatch();
    // Looks at the first word alone: "create table t" is not cacheable, while a select that
    // mentions "create" later on is.
    result.cacheable = !command.match(sql).hasMatch();
    return result;
}
