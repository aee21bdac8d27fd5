/*
 * Counts substrings and converts dates to and from their stored text form.
 */
#include "app/TextRules.h"

int CountSubstring(const QString& text, const QString& part)
{
    // An empty part would match at every position without moving the search on, so the loop would
    // never end.
    if (part.isEmpty())
        return 0;
    int count = 0;
    // Matches do not overlap: "aa" is found twice in "aaaa".
    for (qsizetype at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + part.size()))
        ++count;
    return count;
}

bool containsQuote(const QString& text)
{
    return CountSubstring(text, QStringLiteral("'")) > 0;
}

QString toStoredDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate fromStoredDate(const QString& text)
{
    // Ten characters cover the date, so "2024-03-05 08:30:00" still gives 5 March 2024.
    return QDate::fromString(text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

QString toMonthDay(const QDate& date)
{
    return date.toString(QStringLiteral("MM-dd"));
}
