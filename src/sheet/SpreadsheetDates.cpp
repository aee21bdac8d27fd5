/*
 * Tells whether a number format means a date or time, by built-in id or by scanning a custom code,
 * and converts the serial number of such a cell. fromSerial() knows nothing of the format, so one
 * of the two checks has to come before it.
 */
#include "sheet/SpreadsheetDates.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace {

constexpr double lastSerial = 2958465; // 9999-12-31 in the 1900 system
constexpr double secondsPerDay = 86400;

// True for one letter h, m or s repeated in either case: "hh" and "SS" pass, "Red" and "hm" do
// not.
bool isElapsedTime(QStringView section)
{
    QString lower = section.toString().toLower();
    return !lower.isEmpty() && lower.count(lower.front()) == lower.size()
        && (lower.front() == QLatin1Char('h') || lower.front() == QLatin1Char('m')
            || lower.front() == QLatin1Char('s'));
}

} // namespace

bool SpreadsheetDates::isBuiltInDateFormat(int formatId)
{
    return (formatId >= 14 && formatId <= 22) || (formatId >= 27 && formatId <= 36)
        || (formatId >= 45 && formatId <= 47) || (formatId >= 50 && formatId <= 58);
}

bool SpreadsheetDates::isDateFormatCode(const QString& code)
{
    for (qsizetype i = 0; i < code.size(); ++i) {
        QChar c = code[i].toLower();
        if (c == QLatin1Char('"')) {
            qsizetype close = code.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                return false;
            i = close;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // The character after these is a literal, a width or a fill, so "\d0" is no date.
            ++i;
        } else if (c == QLatin1Char('[')) {
            qsizetype close = code.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                return false;
            // "[h]:mm" is settled here, while "[Red]0.00" only has its section skipped.
            if (isElapsedTime(QStringView(code).mid(i + 1, close - i - 1)))
                return true;
            i = close;
        } else if (c == QLatin1Char('y') || c == QLatin1Char('m') || c == QLatin1Char('d') || c == QLatin1Char('h')) {
            return true;
        }
    }
    return false;
}

QVariant SpreadsheetDates::fromSerial(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > lastSerial)
        return serial;
    // Round to the second first, so that 23:59:59.9999 is the next day as it is shown.
    double seconds = std::round(serial * secondsPerDay);
    double days = std::floor(seconds / secondsPerDay);
    // Serial 0.5 is 43200 seconds on day 0 and gives "12:00:00".
    if (days == 0) {
        int ofDay = int(seconds - days * secondsPerDay);
        return QTime(0, 0).addSecs(ofDay).toString(QStringLiteral("HH:mm:ss"));
    }
    if (date1904)
        return QDate(1904, 1, 1).addDays(qint64(days));
    // The 1900 system counts a 29 February 1900 that never was: serials from 61 on are one
    // day late against a plain count from 1899-12-31.
    if (days >= 61)
        return QDate(1899, 12, 30).addDays(qint64(days));
    // Serial 1 is 1900-01-01 and 59 is 1900-02-28; 60, the day that never was, gives 1900-03-01,
    // as 61 does.
    return QDate(1899, 12, 31).addDays(qint64(days));
}
