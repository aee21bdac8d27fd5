#pragma once

#include "report/ReportData.h"

#include <QString>

class Database;

// The printed record card of one employee (template baseinfo.rmf).
class RecordCard {
public:
    // The current employee with this number, or no row: a number typed but not yet saved
    // finds nobody and prints an empty card.
    static ReportData rows(Database& db, const QString& number);
};
