/*
 * Turns a date into the texts and numbers a calendar cell, title or hint shows. The lunar and
 * stem-branch parts come from LunarCalendar, the festival names from the tables passed in, which
 * are looked up by short digit keys. hintText() brings most of the other functions together, and
 * hasLunar() guards the conversions that need the lunar tables.
 */
#include "tools/CalendarDay.h"

#include "tools/LunarCalendar.h"
#include "tools/MonthViewFestivals.h"

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

void appendName(QString& text, const QString& name)
{
    if (name.isEmpty())
        return;
    if (!text.isEmpty())
        text += QLatin1Char(' ');
    text += name;
}

} // namespace

namespace CalendarDay {

bool hasLunar(const QDate& date)
{
    // The end is fixed at the close of 2100 although lunar 2100 runs on into 2101. That margin
    // lets festivalText() convert the following day too.
    return date.isValid() && date >= LunarCalendar::firstDay() && date < QDate(2101, 1, 1);
}

QString lunarPlaceText(const QDate& date)
{
    // The term is looked up before the range check because terms cover the whole of 1900,
    // including the January days before the first lunar day.
    const int term = LunarCalendar::termOn(date);
    if (term >= 0)
        return LunarCalendar::termName(term);
    if (!hasLunar(date))
        return {};
    const LunarDate lunar = LunarCalendar::fromSolar(date);
    if (lunar.lDay == 1)
        return LunarCalendar::monthText(lunar.lMonth, lunar.FlagLeapMonth);
    return LunarCalendar::dayText(lunar.lDay);
}

bool isTermDay(const QDate& date)
{
    return LunarCalendar::termOn(date) >= 0;
}

QString festivalText(const QDate& date, const MonthViewFestivals& festivals)
{
    QString text;
    if (hasLunar(date)) {
        const LunarDate today = LunarCalendar::fromSolar(date);
        // An eve is stored under the coming month with day 00. The day before 1 of month 1 looks
        // up "0100", which works whether the twelfth month has 29 or 30 days.
        const LunarDate tomorrow = LunarCalendar::fromSolar(date.addDays(1));
        // Festivals are kept in the ordinary months only; a leap month repeats none of them.
        if (tomorrow.isValid() && tomorrow.lDay == 1 && !tomorrow.FlagLeapMonth)
            appendName(text, festivals.lunar.nameOf(twoDigits(tomorrow.lMonth) + QStringLiteral("00")));
        if (!today.FlagLeapMonth)
            appendName(text, festivals.lunar.nameOf(twoDigits(today.lMonth) + twoDigits(today.lDay)));
    }
    appendName(text, festivals.solar.nameOf(twoDigits(date.month()) + twoDigits(date.day())));
    const QString weekday = QString::number(sundayBasedWeekday(date));
    // Weekday festivals use the key month, occurrence, weekday. Occurrences 1 to 5 count from the
    // start of the month; from 5 upwards they count back from its end, 5 being the last. Sunday 12
    // May 2019 gives (12-1)/7+1 = 2 and (31-12)/7+5 = 7, so "0520" and "0570" are looked up.
    const int fromStart = (date.day() - 1) / 7 + 1;
    const int fromEnd = (date.daysInMonth() - date.day()) / 7 + 5;
    appendName(text, festivals.week.nameOf(twoDigits(date.month()) + QString::number(fromStart) + weekday));
    // A fifth occurrence is also the last; its name is shown once.
    if (fromEnd != fromStart)
        appendName(text, festivals.week.nameOf(twoDigits(date.month()) + QString::number(fromEnd) + weekday));
    return text.trimmed();
}

int weekOfYear(const QDate& date)
{
    const bool sunday = date.dayOfWeek() == Qt::Sunday;
    const int iso = date.weekNumber();
    // Early January days may still belong to the last ISO week of the old year. Friday 1 January
    // 2021 has ISO week 53 and yields 1; Sunday the 3rd opens week 2.
    if (iso > 50 && date.month() == 1)
        return sunday && date.day() != 1 ? 2 : 1;
    int week = iso;
    // If 1 January lies in an old ISO week, the ISO count starts a week late and is raised by one:
    // Monday 4 January 2021 goes from 1 to 2. A year that begins on a Sunday needs no shift.
    const QDate newYear(date.year(), 1, 1);
    if (newYear.weekNumber() > 50 && newYear.dayOfWeek() != Qt::Sunday)
        ++week;
    // The last days of December can be in ISO week 1 of the next year. 28 December is always in
    // the last ISO week, so 30 December 2019 gives 52 + 1 = 53.
    if (week == 1 && date.month() == 12)
        return QDate(date.year(), 12, 28).weekNumber() + 1;
    return sunday ? week + 1 : week;
}

QString weekdayName(int sundayBased)
{
    static const QString digits = QStringLiteral("日一二三四五六");
    return QStringLiteral("星期") + digits[sundayBased % 7];
}

int sundayBasedWeekday(const QDate& date)
{
    // Qt counts Monday as 1 and Sunday as 7; the remainder moves Sunday to 0 and leaves the others
    // alone.
    return date.dayOfWeek() % 7;
}

QString titleText(const QDate& viewDate, bool chineseEra)
{
    if (!chineseEra)
        return QStringLiteral("%1年%2月").arg(viewDate.year()).arg(viewDate.month());
    // Year and month change at solar terms, so the title depends on the day within viewDate's
    // month as well.
    const int year = LunarCalendar::yearCycle(viewDate);
    return LunarCalendar::cycleText(year) + QStringLiteral("(") + LunarCalendar::animalOf(year) + QStringLiteral(")年")
        + LunarCalendar::cycleText(LunarCalendar::monthCycle(viewDate)) + QStringLiteral("月");
}

QString stemBranchText(const QDate& date)
{
    return titleText(date, true) + LunarCalendar::cycleText(LunarCalendar::dayCycle(date)) + QStringLiteral("日");
}

QString hintText(const QDate& date, const MonthViewFestivals& festivals)
{
    QString text = QStringLiteral("公元= %1年%2月%3日 ").arg(date.year()).arg(date.month()).arg(date.day())
        + weekdayName(sundayBasedWeekday(date)) + QStringLiteral("  第%1周").arg(weekOfYear(date));
    if (hasLunar(date)) {
        const LunarDate lunar = LunarCalendar::fromSolar(date);
        text += QStringLiteral("\n农历= ") + LunarCalendar::yearText(lunar.lYear)
            + LunarCalendar::monthText(lunar.lMonth, lunar.FlagLeapMonth) + LunarCalendar::dayText(lunar.lDay);
        text += QStringLiteral("\n干支= ") + stemBranchText(date);
    }
    const QString feasts = festivalText(date, festivals);
    if (!feasts.isEmpty())
        text += QStringLiteral("\n节日= ") + feasts;
    return text;
}

QDate firstCell(const QDate& viewDate)
{
    const QDate first(viewDate.year(), viewDate.month(), 1);
    // 1 June 2019 is a Saturday, so the grid starts 6 days back on 26 May. 1 September 2019 is a
    // Sunday and starts on 25 August, which keeps days of the previous month in view.
    const int back = sundayBasedWeekday(first);
    return first.addDays(back == 0 ? -7 : -back);
}

} // namespace CalendarDay
