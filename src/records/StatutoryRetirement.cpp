/*
 * Works out the statutory retirement age and month from a birth date and a category. One table
 * holds a rule for each category, and the form texts, the lookups and the delay are all taken from
 * it. The calculation runs in whole months: original age plus delay, split into years and months
 * only for the result.
 */
#include "records/StatutoryRetirement.h"

#include <algorithm>

namespace {

// One category of the raise: the original age, the first birth month that retires later,
// how many birth months share each added month, and the most months added.
struct Rule {
    RetirementCategory category;
    const char* text;
    int originalYears;
    int firstYear;
    int firstMonth;
    int birthMonthsPerStep;
    int maxDelayMonths;
};

// The texts are also what categoryOf compares with, so altering one would turn values already
// stored into Unknown.
const Rule kRules[] = {
    { RetirementCategory::Male, "男职工", 60, 1965, 1, 4, 36 },
    { RetirementCategory::Female55, "原法定退休年龄55周岁的女职工", 55, 1970, 1, 4, 36 },
    { RetirementCategory::Female50, "原法定退休年龄50周岁的女职工", 50, 1975, 1, 2, 60 },
};

// Unknown has no rule, so callers must test for nullptr.
const Rule* ruleOf(RetirementCategory category)
{
    for (const Rule& rule : kRules) {
        if (rule.category == category)
            return &rule;
    }
    return nullptr;
}

int monthIndex(int year, int month)
{
    // Numbers months without a break at the year's end: December 1964 is 23579, January 1965 is
    // 23580.
    return year * 12 + month - 1;
}

int delayMonths(const Rule& rule, const QDate& birth)
{
    int since = monthIndex(birth.year(), birth.month()) - monthIndex(rule.firstYear, rule.firstMonth);
    // Has to precede the division, which rounds towards zero: -1 / 4 + 1 would give a month's
    // delay to a man born in December 1964.
    if (since < 0)
        return 0;
    // The first affected month already adds one, hence the + 1. For men, April 1965 gives 3 / 4 +
    // 1 = 1, May 1965 gives 2, and the cap of 36 is reached with September 1976.
    return std::min(rule.maxDelayMonths, since / rule.birthMonthsPerStep + 1);
}

} // namespace

QStringList StatutoryRetirement::categoryTexts()
{
    QStringList texts;
    for (const Rule& rule : kRules)
        texts << QString::fromUtf8(rule.text);
    return texts;
}

QString StatutoryRetirement::textOf(RetirementCategory category)
{
    const Rule* rule = ruleOf(category);
    return rule ? QString::fromUtf8(rule->text) : QString();
}

RetirementCategory StatutoryRetirement::categoryOf(const QString& text)
{
    QString trimmed = text.trimmed();
    for (const Rule& rule : kRules) {
        if (trimmed == QString::fromUtf8(rule.text))
            return rule.category;
    }
    return RetirementCategory::Unknown;
}

RetirementCategory StatutoryRetirement::proposedFor(const QString& sex)
{
    if (sex.trimmed() == QStringLiteral("男"))
        return RetirementCategory::Male;
    if (sex.trimmed() == QStringLiteral("女"))
        return RetirementCategory::Female50;
    return RetirementCategory::Unknown;
}

StatutoryRetirement::Age StatutoryRetirement::age(const QDate& birth, RetirementCategory category)
{
    const Rule* rule = ruleOf(category);
    if (!rule || !birth.isValid())
        return {};
    // A man born in May 1965 gets 720 + 2 = 722 months, which is 60 years and 2 months.
    int months = rule->originalYears * 12 + delayMonths(*rule, birth);
    return { months / 12, months % 12 };
}

QDate StatutoryRetirement::month(const QDate& birth, RetirementCategory category)
{
    const Rule* rule = ruleOf(category);
    if (!rule || !birth.isValid())
        return {};
    Age statutory = age(birth, category);
    // Counting from the first of the month keeps addMonths from shortening a day such as the 31st.
    // May 1965 plus 722 months is July 2025.
    return QDate(birth.year(), birth.month(), 1).addMonths(statutory.years * 12 + statutory.months);
}

QString StatutoryRetirement::monthText(const QDate& month)
{
    return month.isValid() ? QStringLiteral("%1年%2月").arg(month.year()).arg(month.month()) : QString();
}
