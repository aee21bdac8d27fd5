#pragma once

#include "report/ReportEngine.h"

#include <QDate>
#include <QString>

// The archive's key on paper: the organisation's title, the date, the key in groups of four
// characters and what to do with the sheet. It is laid out by the report engine like every
// printout, from a layout held here rather than in a template file: the sheet is the one
// printout whose text must not be changed in the designer.
class RecoverySheet {
public:
    static ReportTemplate layout();
    static ReportEngine engine(const QString& title, const QString& key, const QDate& day);
};
