#pragma once

#include "grid/GridColumn.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

class Database;
struct SubrecordModule;

// What the search dialog collected for one item of the module's list.
struct SearchRequest {
    int item = -1; // index into the module's searchItems
    bool exact = false; // "精确查询" rather than "模糊查询"
    QString text; // text items, the number of a comparison, the chosen value of a choice
    QDate from; // date ranges
    QDate to;
    QString comparison = QStringLiteral("="); // one of comparisons()
};

// The statements of a module's list: all rows, a search, the rows falling due. Every value
// is bound; columns and operators come only from the module's descriptor and fixed lists.
class SubrecordQueries {
public:
    explicit SubrecordQueries(const SubrecordModule& module);

    static const QStringList& comparisons(); // "=", "<", ">", "<=", ">="

    // The module's rows joined with their employee, in row order.
    GridSource listing() const;
    // The rows one search item finds. Throws std::invalid_argument for an item, comparison or
    // number that the descriptor and the fixed lists do not allow.
    GridSource search(const SearchRequest& request) const;
    // The rows whose date of due list `list` lies from today to today + days, both ends
    // included; for a module whose overdue rows are due as well, every date up to then.
    GridSource due(int list, const QDate& today, int days) const;

    // The reminder period in days from the module's baseset setting (0 when unset).
    static int duePeriod(Database& db, const SubrecordModule& module, int list = -1);

private:
    QString markedTable(const QString& dateColumn) const;
    GridSource dueOrOverdue(int list, const QDate& today, int days) const;

    const SubrecordModule& m_module;
};
