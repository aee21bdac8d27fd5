/*
 * Converts between Gregorian and lunar dates and prepares the status bar's text. setDate() works
 * out the lunar date and the festival names together, and the getters only hand back those stored
 * results. The conversions rely on LunarCalendar, extended at the start by the last month of lunar
 * 1899 and cut off after lunar 2056.
 */
#include "tools/TTransDate.h"

#include "tools/TransDateFestivals.h"

namespace {

constexpr int kLastStatusYear = 2056;

} // namespace

TTransDate::TTransDate(const QDate& date)
{
    setDate(date);
}

QDate TTransDate::Date() const
{
    return m_date;
}

void TTransDate::setDate(const QDate& date)
{
    if (date == m_date)
        return;
    m_date = date;
    m_lunar = DateToLunarDate(date);
    m_feast = statusFestivalText(date);
}

LunarDate TTransDate::lunarDate() const
{
    return m_lunar;
}

QString TTransDate::LunarDateToStr() const
{
    if (!m_lunar.isValid())
        return {};
    return QString::number(m_lunar.lYear) + QStringLiteral("年 ")
        + (m_lunar.FlagLeapMonth ? QStringLiteral("闰") : QString()) + QString::number(m_lunar.lMonth)
        + QStringLiteral("月 ") + QString::number(m_lunar.lDay) + QStringLiteral("日");
}

QString TTransDate::Feast() const
{
    return m_feast;
}

LunarDate TTransDate::DateToLunarDate(const QDate& date)
{
    // The twelfth month of lunar 1899 began on 1900-01-01 and had 30 days.
    if (date >= QDate(1900, 1, 1) && date < LunarCalendar::firstDay())
        return { 1899, 12, date.day(), false, 30 };
    const LunarDate lunar = LunarCalendar::fromSolar(date);
    return lunar.lYear <= kLastStatusYear ? lunar : LunarDate();
}

QDate TTransDate::LunarDateToDate(const LunarDate& date)
{
    // Mirrors the special case in DateToLunarDate(): day 5 of month 12 of 1899 is 1900-01-05.
    if (date.lYear == 1899 && date.lMonth == 12 && !date.FlagLeapMonth && date.lDay >= 1 && date.lDay <= 30)
        return QDate(1900, 1, date.lDay);
    if (date.lYear > kLastStatusYear)
        return {};
    return LunarCalendar::toSolar(date);
}

QDate easterSunday(int year)
{
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    // h places the Easter full moon h days after 21 March; l and m then lead to the following
    // Sunday.
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // The 114 is 3 * 31 + 21, so a sum of zero gives 22 March. For 2024, h = 4, l = 5 and m = 0
    // make 123: month 3, day 30 + 1 = 31.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

QString lunarStatusLine(const QDate& today)
{
    const TTransDate date(today);
    return QStringLiteral("  农历：") + date.LunarDateToStr() + QStringLiteral("      ") + date.Feast();
}
