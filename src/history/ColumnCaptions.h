#pragma once

#include <QString>

// What a clerk calls each column the history records outside the personnel record's own
// fields (those come from the field catalogue): no column name reaches a window, a print or a
// workbook. An empty result: the column is not known here.
class ColumnCaptions {
public:
    static QString of(const QString& table, const QString& column);
};
