#include "base/TextRules.h"

int CountSubstring(const QString& text, const QString& part)
{
    if (part.isEmpty())
        return 0;
    int count = 0;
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
    // The ISO reader is many times faster than a format string (statistics read tens of
    // thousands of dates at a time) but takes any separator; only yyyy-MM-dd is a stored date.
    const QString date = text.trimmed().left(10);
    if (date.size() != 10 || date.at(4) != QLatin1Char('-') || date.at(7) != QLatin1Char('-'))
        return {};
    return QDate::fromString(date, Qt::ISODate);
}

QString toMonthDay(const QDate& date)
{
    return date.toString(QStringLiteral("MM-dd"));
}
