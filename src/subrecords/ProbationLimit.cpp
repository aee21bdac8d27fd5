/*
 * Turns a contract's term into a limit in months, the limit into a last allowed day, and a date
 * beyond it into a message. refusal() relies on the other two methods, so the steps are decided in
 * maxMonths() alone.
 */
#include "subrecords/ProbationLimit.h"

#include "base/TextRules.h"

namespace {

// A term of n months or years runs to the day before the same date n months or years on:
// a contract from 2025-01-01 to 2025-12-31 is one of a year.
bool lastsAtLeast(const QDate& start, const QDate& end, int months)
{
    return !end.isValid() || start.addMonths(months) <= end.addDays(1);
}

QString limitText(int months)
{
    // Only 1, 2 and 6 arrive here, since refusal() deals with 0 itself; 6 is the default case.
    switch (months) {
    case 1:
        return QStringLiteral("劳动合同期限三个月以上不满一年的，试用期不得超过一个月");
    case 2:
        return QStringLiteral("劳动合同期限一年以上不满三年的，试用期不得超过二个月");
    default:
        return QStringLiteral("三年以上固定期限和无固定期限的劳动合同，试用期不得超过六个月");
    }
}

} // namespace

int ProbationLimit::maxMonths(const QDate& start, const QDate& end)
{
    // Longest term first, because a term of 36 months also passes the tests for 12 and 3.
    if (lastsAtLeast(start, end, 36))
        return 6;
    if (lastsAtLeast(start, end, 12))
        return 2;
    if (lastsAtLeast(start, end, 3))
        return 1;
    return 0;
}

QDate ProbationLimit::latestEnd(const QDate& start, const QDate& end)
{
    int months = maxMonths(start, end);
    // The start day counts: two months from 2025-01-01 end on 2025-02-28, not on 2025-03-01.
    return months > 0 ? start.addMonths(months).addDays(-1) : QDate();
}

std::optional<QString> ProbationLimit::refusal(const QDate& start, const QDate& end, const QDate& probationEnd)
{
    if (!start.isValid() || !probationEnd.isValid())
        return std::nullopt;
    if (probationEnd < start)
        return QStringLiteral("试用期至不能早于签订劳动合同时间！");
    int months = maxMonths(start, end);
    if (months == 0)
        return QStringLiteral("劳动合同期限不满三个月的，不得约定试用期！");
    QDate latest = latestEnd(start, end);
    if (probationEnd > latest)
        return QStringLiteral("%1（本合同的试用期最迟至%2）！").arg(limitText(months), toStoredDate(latest));
    return std::nullopt;
}
