#pragma once

#include <QString>
#include <optional>

// Dates typed into entry fields. The short date form is yyyy-MM-dd; like the form's own
// reading, it takes months and days without their leading zero and '/' or '.' for '-'.
class DateEntry {
public:
    static const QString kWrongFormatMessage; // "请输入正确的日期格式！如：2008-08-08"

    // The date as stored text yyyy-mm-dd, or nothing when the text is no date. Blanks around
    // the text are ignored; an empty text is no date.
    static std::optional<QString> normalise(const QString& text);
};
