/*
 * Turns a typed date into stored text in two steps: a pattern takes it apart, then QDate refuses
 * days the calendar lacks, such as 2008-02-30.
 */
#include "subrecords/DateEntry.h"

#include "app/TextRules.h"

#include <QDate>
#include <QRegularExpression>

const QString DateEntry::kWrongFormatMessage = QStringLiteral("请输入正确的日期格式！如：2008-08-08");

std::optional<QString> DateEntry::normalise(const QString& text)
{
    // The \2 demands the same separator twice: 2008/8/8 passes, 2008/8-8 does not.
    static const QRegularExpression form(QStringLiteral("^([0-9]{4})([-/.])([0-9]{1,2})\\2([0-9]{1,2})$"));
    QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    QDate date(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(4).toInt());
    if (!date.isValid())
        return std::nullopt;
    return toStoredDate(date);
}
