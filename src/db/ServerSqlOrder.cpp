/*
 * Adds "nulls first" or "nulls last" to order by terms, inserting into text the caller is still
 * writing. After the words "order by", word and other collect the current term; comma, closing,
 * finish or an ending keyword hands it to endTerm. A sign must be reported before it is written,
 * or the insertion lands behind it.
 */
#include "db/ServerSqlOrder.h"

OrderTerms::OrderTerms(QString& out)
    : m_out(out)
{
}

void OrderTerms::word(const QString& lower, int depth)
{
    if (!m_inOrder) {
        if (lower == QLatin1String("by") && m_previous == QLatin1String("order")) {
            m_inOrder = true;
            m_depth = depth;
            m_words.clear();
        }
        m_previous = lower;
        return;
    }
    static const QStringList ends { "limit", "offset", "fetch", "for", "union", "except", "intersect", "returning",
        "window" };
    // Deeper in brackets these words belong to the term, as the for in substring(a for 3) does.
    if (depth == m_depth && ends.contains(lower)) {
        finish();
        m_previous = lower;
        return;
    }
    m_words << lower;
    m_previous = lower;
}

void OrderTerms::other(int depth)
{
    // The empty string stands for a sign: t.id is kept as "t", "", "id", the shape endTerm looks
    // for.
    if (m_inOrder && depth == m_depth)
        m_words << QString();
}

void OrderTerms::comma(int depth)
{
    if (m_inOrder && depth == m_depth) {
        endTerm();
        m_words.clear();
    }
}

void OrderTerms::closing(int depth)
{
    if (m_inOrder && depth == m_depth)
        finish();
}

void OrderTerms::finish()
{
    if (!m_inOrder)
        return;
    endTerm();
    m_inOrder = false;
}

void OrderTerms::endTerm()
{
    if (m_words.isEmpty() || m_words.contains(QLatin1String("nulls")))
        return;
    const QString last = m_words.last();
    QStringList key = m_words;
    if (last == QLatin1String("asc") || last == QLatin1String("desc"))
        key.removeLast();
    const bool isId = key == QStringList { QStringLiteral("id") }
        || (key.size() == 3 && key[1].isEmpty() && key[2] == QLatin1String("id"));
    if (isId)
        return;
    // Steps back over spaces, so at limit "order by name " becomes "order by name nulls first ".
    qsizetype at = m_out.size();
    while (at > 0 && m_out[at - 1].isSpace())
        --at;
    m_out.insert(at, last == QLatin1String("desc") ? QStringLiteral(" nulls last") : QStringLiteral(" nulls first"));
}
