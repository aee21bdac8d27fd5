#pragma once

// The Chinese calendar's data for the lunar years and Gregorian years 1900 to 2100.
namespace LunarData {
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;

// Month lengths and leap month of a lunar year (the year in which its first month begins).
int yearInfo(int year);
// The day of the month on which solar term 0 (小寒) ... 23 (冬至) of a Gregorian year falls.
int termDay(int year, int term);
} // namespace LunarData
