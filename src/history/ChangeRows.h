#pragma once

#include "history/ChangeHistory.h"

#include <QStringList>

class ReportData;
class QStandardItemModel;

// The history flattened for a sheet or a printout: one row per changed column (an entry
// without changed columns, such as an added row, gives one row of its own).
class ChangeRows {
public:
    static QStringList fields(); // the row's field names, as the report template names them
    static QStringList captions(); // the sheet's column titles
    static QList<QStringList> rows(const QList<ChangeEntry>& entries);
    static ReportData reportData(const QList<ChangeEntry>& entries);
    // A model for the spreadsheet export, owned by the caller.
    static QStandardItemModel* model(const QList<ChangeEntry>& entries);
    // One person's career line for printing.
    static ReportData careerData(const QList<CareerStep>& steps);
};
