#pragma once

#include "tools/LunarCalendar.h"

#include <QDate>
#include <QString>

// A Gregorian date with its lunar date and its line of festival names, as the status bar
// shows them. Lunar dates reach from 1900-01-01 to the end of lunar 2056.
class TTransDate {
public:
    TTransDate() = default;
    explicit TTransDate(const QDate& date);

    QDate Date() const;
    void setDate(const QDate& date);

    LunarDate lunarDate() const;
    // "2019年 4月 16日", "2017年 闰6月 1日"; empty outside the range.
    QString LunarDateToStr() const;
    // The festival names of the date, empty when none applies.
    QString Feast() const;

    static LunarDate DateToLunarDate(const QDate& date);
    static QDate LunarDateToDate(const LunarDate& date);

private:
    QDate m_date;
    LunarDate m_lunar;
    QString m_feast;
};

// Easter Sunday of a Gregorian year (Gregorian computus).
QDate easterSunday(int year);

// The text of the status bar's lunar panel for a day: "  农历：" + lunar date + "      " + festivals.
QString lunarStatusLine(const QDate& today);
