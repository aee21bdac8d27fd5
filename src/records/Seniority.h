#pragma once

#include <QDate>
#include <functional>

class Database;

// Years of service count calendar years only: a start on 31 December of last year gives 1 on
// 1 January.
class Seniority {
public:
    static int years(const QDate& start, const QDate& today);

    // Called with the rows done and the rows in all while the recalculation runs.
    using Progress = std::function<void(int done, int total)>;

    // Recomputes gl and bdwgl of every current employee in one transaction and returns the
    // number of rows looked at. A date that is empty or unreadable keeps the old value: there
    // is nothing to count from. Resigned staff keep their values.
    static int recalculateAll(Database& db, const QDate& today, const Progress& progress = {});
};
