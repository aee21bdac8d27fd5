#pragma once

#include "records/StaffFilter.h"

#include <QDate>
#include <QString>
#include <vector>

// How a text criterion compares: contained anywhere in the column, or equal to it.
enum class SearchMode { Fuzzy, Exact };

// One condition of a record search on a column the field catalogue offers for searching.
struct SearchCriterion {
    QString column;
    QString text; // text items: compared after trimming
    QDate from; // date items: both ends included
    QDate to;

    static SearchCriterion matching(const QString& column, const QString& text);
    static SearchCriterion between(const QString& column, const QDate& from, const QDate& to);
};

// Turns search criteria into the condition of the main list. Column names come from the
// catalogue only and every value is bound, so no input can change the statement.
class StaffSearch {
public:
    // All criteria must hold. Throws std::invalid_argument for a column that is not searchable.
    static StaffFilter filter(const std::vector<SearchCriterion>& criteria, SearchMode mode);

private:
    static void append(StaffFilter& filter, const SearchCriterion& criterion, SearchMode mode);
};
