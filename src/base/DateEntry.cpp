/*
 * Reads a typed date by trying a separated pattern, then an eight-digit one, and lets QDate judge
 * the calendar; normalise() builds on parse() and formats its result.
 */
#include "base/DateEntry.h"

#include "base/TextRules.h"

#include <QRegularExpression>

const QString DateEntry::kWrongFormatMessage = QStringLiteral("请输入正确的日期格式！如：2008-08-08");

std::optional<QDate> DateEntry::parse(const QString& text)
{
    // The \2 demands the same separator twice: 2008/8/8 passes, 2008-8/8 does not.
    static const QRegularExpression separated(QStringLiteral("^([0-9]{4})([-/.])([0-9]{1,2})\\2([0-9]{1,2})$"));
    static const QRegularExpression packed(QStringLiteral("^([0-9]{4})([0-9]{2})([0-9]{2})$"));
    const QString trimmed = text.trimmed();
    QRegularExpressionMatch match = separated.match(trimmed);
    QDate date;
    if (match.hasMatch())
        date = QDate(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(4).toInt());
    else if ((match = packed.match(trimmed)).hasMatch())
        date = QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // Catches both failures: text matching neither pattern leaves the date null, and 2008-02-30
    // matches but is no real day.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QString> DateEntry::normalise(const QString& text)
{
    std::optional<QDate> date = parse(text);
    if (!date)
        return std::nullopt;
    return toStoredDate(*date);
}
