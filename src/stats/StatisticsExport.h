#pragma once

#include "stats/CategoryStatistics.h"

#include <QString>
#include <QStringList>
#include <vector>

class Database;

// The statistics table goes to a spreadsheet through the scratch table tjfx, which keeps the
// lines of the last export until the next one.
class StatisticsExport {
public:
    // Empties tjfx and writes the lines in their order, in one transaction; throws DbError.
    static void refillScratch(Database& db, const std::vector<StatTableLine>& lines);
    // The lines tjfx holds, in the order they were written.
    static std::vector<StatTableLine> scratchLines(Database& db);

    // Refills tjfx with the lines and writes them under the three column titles to a new
    // .xlsx at path. A database error rolls the refill back and writes no file. Throws
    // DbError, or std::runtime_error when the file cannot be written.
    static void exportTable(
        Database& db, const QStringList& titles, const std::vector<StatTableLine>& lines, const QString& path);
};
