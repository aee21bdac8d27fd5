/*
 * Lists the staff who reach their retirement month within a number of days, together with those
 * whose category is missing but who might. An invalid month in an entry marks the missing
 * category, and the sorting, counting and text methods all go by that mark.
 */
#include "main/RetirementReminder.h"

#include "base/TextRules.h"
#include "db/Database.h"
#include "records/StatutoryRetirement.h"

#include <algorithm>

namespace {

// Nobody of any category retires before this age, so older rows need not be read.
constexpr int kYoungestOriginalAge = 50;

// Compares calendar months and ignores the day: 31 January to 1 February is 1.
int monthsBetween(const QDate& from, const QDate& to)
{
    return (to.year() - from.year()) * 12 + to.month() - from.month();
}

} // namespace

std::vector<RetirementDue> RetirementReminder::list(Database& db, const QDate& today, int days)
{
    const QDate last = today.addDays(days);
    Statement rows = db.prepare(QStringLiteral("select BID, Name, Department, BirthDate, txlb from baseinfo "
                                               "where sflz=0 and BirthDate<=? and BirthDate<>'' order by id"));
    // With a last day of 2025-07-01 only births up to 1975-07-01 are read. This is a coarse cut;
    // the exact month is worked out for each row below.
    rows.bind(1, toStoredDate(last.addYears(-kYoungestOriginalAge)));
    std::vector<RetirementDue> result;
    while (rows.next()) {
        RetirementDue due { rows.text(0), rows.text(1), rows.text(2), rows.text(3), rows.text(4).trimmed(), {} };
        QDate birth = fromStoredDate(due.birthDate);
        RetirementCategory category = StatutoryRetirement::categoryOf(due.category);
        if (!birth.isValid())
            continue;
        // The entry is added with its month still invalid, since no month can be given without a
        // category.
        if (category == RetirementCategory::Unknown) {
            // Listed while even the earliest category would have them retire by then.
            if (StatutoryRetirement::month(birth, RetirementCategory::Female50) <= last)
                result.push_back(due);
            continue;
        }
        due.month = StatutoryRetirement::month(birth, category);
        if (due.month <= last)
            result.push_back(due);
    }
    // Entries without a category come first, ordered by birth date; the rest follow by month. The
    // stable sort keeps the query's id order among equals.
    std::stable_sort(result.begin(), result.end(), [](const RetirementDue& a, const RetirementDue& b) {
        if (a.month.isValid() != b.month.isValid())
            return !a.month.isValid();
        return a.month.isValid() ? a.month < b.month : a.birthDate < b.birthDate;
    });
    return result;
}

// Counts the entries of list itself, so the figures agree with what is listed for the same
// arguments.
RetirementReminder::Counts RetirementReminder::count(Database& db, const QDate& today, int days)
{
    Counts counts;
    for (const RetirementDue& due : list(db, today, days)) {
        if (due.month.isValid())
            ++counts.due;
        else
            ++counts.categoryMissing;
    }
    return counts;
}

QString RetirementReminder::monthText(const RetirementDue& due)
{
    return due.month.isValid() ? StatutoryRetirement::monthText(due.month) : QStringLiteral("退休类别未填写");
}

// Past months are given in months, later ones in days. For a due date of 1 March, 20 March still
// reads as this month, because the month difference of 0 is tested before any days are counted. On
// 15 March, a due date of 1 May gives 47 days.
QString RetirementReminder::distanceText(const RetirementDue& due, const QDate& today)
{
    if (!due.month.isValid())
        return {};
    int months = monthsBetween(today, due.month);
    if (months < 0)
        return QStringLiteral("已超过%1个月").arg(-months);
    if (months == 0)
        return QStringLiteral("本月");
    return QStringLiteral("还有%1天").arg(today.daysTo(due.month));
}
