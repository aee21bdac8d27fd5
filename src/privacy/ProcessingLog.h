#pragma once

#include "grid/GridColumn.h"

#include <QDateTime>
#include <QString>
#include <vector>

class Database;

// One print or export of personal information: who took what out of the archive, when, on
// which computer, how many people it held and whether sensitive values were masked in it.
struct ProcessingEntry {
    QString at; // yyyy-MM-dd HH:mm:ss
    QString operatorName;
    QString host;
    QString what; // "打印：工资收入管理", "导出Excel：人员档案"
    int persons = 0;
    bool masked = false;
    QString target; // the file written, or the report template printed
};

// The record of prints and exports (table `processing_log`), kept at least three years: the
// program never deletes from it, initialisation leaves it, and on a server the program's
// account may only read and append to it.
class ProcessingLog {
public:
    static constexpr int kKeptYears = 3;

    // Throws DbError.
    static void record(Database& db, const ProcessingEntry& entry);
    // The entries from `from` to `to` (both days included), newest first. Throws DbError.
    static std::vector<ProcessingEntry> list(Database& db, const QDate& from, const QDate& to);

    // The list of the 个人信息处理记录 window: the whole table, newest first.
    static GridSource listing();
    static std::vector<GridColumn> listColumns();

    // The line that marks every printed page and exported workbook.
    static QString mark(const QString& operatorName, const QString& host, const QDateTime& at);
    static QString timeText(const QDateTime& at);
};
