#pragma once

#include <QString>
#include <QVariant>

// How a workbook marks and stores dates: number formats that make a number a date, and the
// serial day numbers of the 1900 and 1904 date systems.
class SpreadsheetDates {
public:
    // Built-in formats without a code in the file: the international date and time ones, and
    // the ones a Chinese-language spreadsheet program shows as dates and times (年月日, 时分秒).
    static bool isBuiltInDateFormat(int formatId);
    // A custom code is a date or time format when, outside quoted text, escaped characters and
    // [...] sections such as colours, it uses y, m, d or h; [h], [mm] and [ss] count as time.
    static bool isDateFormatCode(const QString& code);
    // A date-formatted number as a cell: a QDate for a day (a time of day on it is dropped),
    // a "hh:mm:ss" text for a time of day alone, the number itself when it is no date at all.
    static QVariant fromSerial(double serial, bool date1904);
};
