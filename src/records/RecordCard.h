#pragma once

#include "report/ReportData.h"

#include <QString>

class Database;
class SensitiveView;

// The printed record card of one employee (template baseinfo.rmf).
class RecordCard {
public:
    // The current employee with this number, or no row: a number typed but not yet saved
    // finds nobody and prints an empty card. Sensitive values are masked as the view says for prints.
    static ReportData rows(Database& db, const QString& number, const SensitiveView& view);
};
