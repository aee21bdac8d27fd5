#pragma once

#include <QDate>
#include <QString>
#include <optional>

// Dates as a clerk types them. The short date form is yyyy-MM-dd; months and days may lack
// their leading zero, '/' or '.' may stand for '-', and yyyymmdd is taken too.
class DateEntry {
public:
    static const QString kWrongFormatMessage; // "请输入正确的日期格式！如：2008-08-08"

    // The date the text names, or nothing when it is no real date. Blanks around the text are
    // ignored; an empty text is no date.
    static std::optional<QDate> parse(const QString& text);
    // The same date as stored text yyyy-mm-dd.
    static std::optional<QString> normalise(const QString& text);
};
