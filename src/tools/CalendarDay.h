#pragma once

#include <QDate>
#include <QString>

struct MonthViewFestivals;

// What the perpetual calendar's month view shows for a day or a month.
namespace CalendarDay {
// Days that get lunar texts: 1900-01-31 up to 2100-12-31.
bool hasLunar(const QDate& date);

// The solar term's name, else the lunar month on its first day, else the lunar day (empty outside
// the lunar range).
QString lunarPlaceText(const QDate& date);
// Whether lunarPlaceText names a solar term (drawn in its own colour).
bool isTermDay(const QDate& date);
// Eve, lunar, solar and weekday festivals joined with blanks.
QString festivalText(const QDate& date, const MonthViewFestivals& festivals);

// The week of the year counted in weeks that begin on Sunday.
int weekOfYear(const QDate& date);
// 星期日 … 星期六 for 0 = Sunday … 6.
QString weekdayName(int sundayBased);
// Sunday = 0 … Saturday = 6.
int sundayBasedWeekday(const QDate& date);

// "2019年5月", or with the Chinese era "己亥(猪)年己巳月".
QString titleText(const QDate& viewDate, bool chineseEra);
// The stem-branch line: "己亥(猪)年己巳月丁巳日".
QString stemBranchText(const QDate& date);
// The hint over a day cell: 公元, 农历, 干支 and, when there are any, 节日 lines.
QString hintText(const QDate& date, const MonthViewFestivals& festivals);

// The day in the first of the 6 × 7 cells: the Sunday before the first of the month, a whole
// week earlier when the first is itself a Sunday.
QDate firstCell(const QDate& viewDate);
} // namespace CalendarDay
