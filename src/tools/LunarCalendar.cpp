/*
 * Converts between Gregorian and lunar dates and names days, months, years, solar terms and
 * stem-branch cycles. The conversions rest on a table of year starts, summed once from the month
 * lengths packed in LunarData, and walk through the months from there. Input outside the tables
 * gives an invalid date, 0, -1 or an empty text, which callers test for. The cycle numbers are
 * plain arithmetic, with the solar terms deciding where a year or month changes.
 */
#include "tools/LunarCalendar.h"

#include "tools/LunarData.h"

#include <algorithm>
#include <array>

namespace {

using LunarData::kFirstYear;
using LunarData::kLastYear;
constexpr int kYears = kLastYear - kFirstYear + 1;

const QString kStems = QStringLiteral("甲乙丙丁戊己庚辛壬癸");
const QString kBranches = QStringLiteral("子丑寅卯辰巳午未申酉戌亥");
const QString kAnimals = QStringLiteral("鼠牛虎兔龙蛇马羊猴鸡狗猪");
// The position is the value, from 一 at 1 to 十 at 10. Position 0 holds 日, not a zero, so yearText()
// writes 零 itself.
const QString kDigits = QStringLiteral("日一二三四五六七八九十");
// Ordered from January with two terms a month; solarTerm() and termOn() rely on this order.
const QStringList kTermNames
    = { QStringLiteral("小寒"), QStringLiteral("大寒"), QStringLiteral("立春"), QStringLiteral("雨水"),
          QStringLiteral("惊蛰"), QStringLiteral("春分"), QStringLiteral("清明"), QStringLiteral("谷雨"),
          QStringLiteral("立夏"), QStringLiteral("小满"), QStringLiteral("芒种"), QStringLiteral("夏至"),
          QStringLiteral("小暑"), QStringLiteral("大暑"), QStringLiteral("立秋"), QStringLiteral("处暑"),
          QStringLiteral("白露"), QStringLiteral("秋分"), QStringLiteral("寒露"), QStringLiteral("霜降"),
          QStringLiteral("立冬"), QStringLiteral("小雪"), QStringLiteral("大雪"), QStringLiteral("冬至") };

// Julian day of the first day of each lunar year, and one past the last year.
const std::array<qint64, kYears + 1>& yearStarts()
{
    // Entry i is the start of year kFirstYear + i, and the extra last entry closes the final year.
    // yearDays() must not use this table, since it runs while the table is being built.
    static const std::array<qint64, kYears + 1> starts = [] {
        std::array<qint64, kYears + 1> result {};
        result[0] = QDate(1900, 1, 31).toJulianDay();
        for (int i = 0; i < kYears; ++i)
            result[i + 1] = result[i] + LunarCalendar::yearDays(kFirstYear + i);
        return result;
    }();
    return starts;
}

bool inTables(int year)
{
    return year >= kFirstYear && year <= kLastYear;
}

} // namespace

bool LunarDate::isValid() const
{
    return lYear != 0;
}

bool LunarDate::operator==(const LunarDate& other) const
{
    // MaxMonthDays is left out, so a date filled in by hand equals the one fromSolar() returns for
    // the same day.
    return lYear == other.lYear && lMonth == other.lMonth && lDay == other.lDay && FlagLeapMonth == other.FlagLeapMonth;
}

namespace LunarCalendar {

QDate firstDay()
{
    return QDate::fromJulianDay(yearStarts().front());
}

QDate lastDay()
{
    return QDate::fromJulianDay(yearStarts().back() - 1);
}

int leapMonth(int year)
{
    // The low four bits of a year's entry hold the number of its leap month, 0 for none.
    return inTables(year) ? LunarData::yearInfo(year) & 0xF : 0;
}

int monthDays(int year, int month, bool leap)
{
    // A length of 0 means that the month does not exist; toSolar() uses this as its validity
    // check. The year is tested first because the later steps read the tables.
    if (!inTables(year) || month < 1 || month > 12 || (leap && leapMonth(year) != month))
        return 0;
    const int info = LunarData::yearInfo(year);
    if (leap)
        return info & 0x10000 ? 30 : 29;
    // Month 1 is bit 0x8000 and month 12 bit 0x10; a set bit means 30 days. Bit 0x10000 does the
    // same for the leap month.
    return info & (0x10000 >> month) ? 30 : 29;
}

int yearDays(int year)
{
    int days = 0;
    for (int month = 1; month <= 12; ++month)
        days += monthDays(year, month, false);
    return days + (leapMonth(year) ? monthDays(year, leapMonth(year), true) : 0);
}

LunarDate fromSolar(const QDate& date)
{
    const auto& starts = yearStarts();
    const qint64 day = date.toJulianDay();
    if (!date.isValid() || day < starts.front() || day >= starts.back())
        return {};
    // Finds the first year start after the day, so the entry before it is the day's own year. The
    // range check above ensures that both entries exist.
    const auto next = std::upper_bound(starts.begin(), starts.end(), day);
    const int year = kFirstYear + int(next - starts.begin()) - 1;
    int offset = int(day - *(next - 1));
    const int leap = leapMonth(year);
    for (int month = 1; month <= 12; ++month) {
        // The ordinary month comes first and its leap month, if any, directly after. The offset
        // counts from 0: with a 29-day month, offset 28 is day 29, while 30 leaves 1 and becomes
        // day 2 of the next month.
        for (bool isLeap : { false, true }) {
            if (isLeap && month != leap)
                continue;
            const int length = monthDays(year, month, isLeap);
            if (offset < length)
                return { year, month, offset + 1, isLeap, length };
            offset -= length;
        }
    }
    return {};
}

QDate toSolar(const LunarDate& date)
{
    const int length = monthDays(date.lYear, date.lMonth, date.FlagLeapMonth);
    if (length == 0 || date.lDay < 1 || date.lDay > length)
        return {};
    qint64 day = yearStarts()[date.lYear - kFirstYear];
    const int leap = leapMonth(date.lYear);
    // Adds the months before the wanted one, including a leap month that follows one of them.
    for (int month = 1; month < date.lMonth; ++month)
        day += monthDays(date.lYear, month, false) + (month == leap ? monthDays(date.lYear, month, true) : 0);
    // A leap month starts after the ordinary month of the same number, so that month's days count
    // as well.
    if (date.FlagLeapMonth)
        day += monthDays(date.lYear, date.lMonth, false);
    return QDate::fromJulianDay(day + date.lDay - 1);
}

QDate solarTerm(int year, int term)
{
    if (!inTables(year) || term < 0 || term > 23)
        return {};
    return QDate(year, term / 2 + 1, LunarData::termDay(year, term));
}

int termOn(const QDate& date)
{
    if (!date.isValid() || !inTables(date.year()))
        return -1;
    // The two terms of a month: May checks 8 (立夏) and 9 (小满).
    for (int term = 2 * date.month() - 2; term < 2 * date.month(); ++term) {
        if (LunarData::termDay(date.year(), term) == date.day())
            return term;
    }
    return -1;
}

QString termName(int term)
{
    // value() yields an empty string for an index outside the list, so the -1 from termOn() does
    // no harm.
    return kTermNames.value(term);
}

int yearCycle(const QDate& date)
{
    // Term 2 is 立春. Counting from 1864, a 甲子 year, 3 February 2019 gives 155 - 1 = 154, 戊戌, and
    // the next day 155, 己亥. Outside the term tables the year changes on 1 January.
    const QDate springBegins = solarTerm(date.year(), 2);
    return date.year() - 1864 - (springBegins.isValid() && date < springBegins ? 1 : 0);
}

int monthCycle(const QDate& date)
{
    // The first term of the month decides: May 2019 gives 1444 (戊辰) before 立夏 and 1445 (己巳) from
    // that day on.
    const QDate firstTerm = solarTerm(date.year(), 2 * date.month() - 2);
    return date.year() * 12 + date.month() - 22789 + (firstTerm.isValid() && date >= firstTerm ? 1 : 0);
}

int dayCycle(const QDate& date)
{
    // 1 January 1900 is number 10, 甲戌, so 31 January 1900 is 40, 甲辰.
    return int(QDate(1900, 1, 1).daysTo(date)) + 10;
}

QString cycleText(int number)
{
    // In C++ the remainder of a negative number is negative or zero; adding the divisor keeps the
    // index in range. Number -1 gives stem 9 and branch 11, 癸亥.
    const int stem = ((number % 10) + 10) % 10;
    const int branch = ((number % 12) + 12) % 12;
    return QString(kStems[stem]) + kBranches[branch];
}

QString animalOf(int yearCycle)
{
    return QString(kAnimals[((yearCycle % 12) + 12) % 12]);
}

QString dayText(int day)
{
    if (day < 1 || day > 30)
        return {};
    if (day <= 10)
        return QStringLiteral("初") + kDigits[day];
    if (day < 20)
        return QStringLiteral("十") + kDigits[day - 10];
    // 20 and 30 are spelled out because the digit at position 0 would be 日. The other days combine
    // a prefix and a digit: 15 is 十五, 25 is 廿五.
    if (day == 20)
        return QStringLiteral("二十");
    if (day < 30)
        return QStringLiteral("廿") + kDigits[day - 20];
    return QStringLiteral("三十");
}

QString monthText(int month, bool leap)
{
    QString text = leap ? QStringLiteral("闰") : QString();
    // Months 1, 11 and 12 have names of their own; 2 to 10 use the digit. The month is not
    // checked, so callers must pass 1 to 12.
    if (month == 1)
        text += QStringLiteral("正");
    else if (month == 11)
        text += QStringLiteral("十一");
    else if (month == 12)
        text += QStringLiteral("腊");
    else
        text += kDigits[month];
    return text + QStringLiteral("月");
}

QString yearText(int year)
{
    QString text;
    for (QChar digit : QString::number(year))
        text += digit == u'0' ? QStringLiteral("零") : QString(kDigits[digit.digitValue()]);
    return text + QStringLiteral("年");
}

} // namespace LunarCalendar
