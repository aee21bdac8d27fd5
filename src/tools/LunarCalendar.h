#pragma once

#include <QDate>
#include <QString>

// A day of the Chinese lunar calendar. lYear is the Gregorian number of the year in which the
// lunar year begins; a leap month follows the ordinary month of the same number.
struct LunarDate {
    int lYear = 0;
    int lMonth = 0;
    int lDay = 0;
    bool FlagLeapMonth = false;
    int MaxMonthDays = 0; // length of the month the day lies in

    bool isValid() const;
    bool operator==(const LunarDate& other) const;
};

// Conversions and names of the lunar calendar over the lunar years 1900 to 2100.
namespace LunarCalendar {
// The first day of lunar 1900 and the last day the tables reach.
QDate firstDay();
QDate lastDay();

int leapMonth(int year); // 0 when the year has none
int monthDays(int year, int month, bool leap);
int yearDays(int year);

// An invalid LunarDate outside firstDay() ... lastDay().
LunarDate fromSolar(const QDate& date);
// An invalid QDate for a lunar date that does not exist in the tables.
QDate toSolar(const LunarDate& date);

// Solar term 0 (小寒) ... 23 (冬至) of a Gregorian year 1900 ... 2100.
QDate solarTerm(int year, int term);
// The term falling on the date, or -1.
int termOn(const QDate& date);
QString termName(int term);

// Stem-branch numbers; the text of k is stem k mod 10 and branch k mod 12. The year changes at
// 立春 and the month at the first term of each Gregorian month.
int yearCycle(const QDate& date);
int monthCycle(const QDate& date);
int dayCycle(const QDate& date);
QString cycleText(int number);
QString animalOf(int yearCycle);

QString dayText(int day); // 初一 … 三十
QString monthText(int month, bool leap); // 正月, 闰四月, 腊月
QString yearText(int year); // 二零一九年
} // namespace LunarCalendar
