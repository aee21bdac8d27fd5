#pragma once

#include <QDate>
#include <QString>
#include <vector>

class Database;

// One current employee on the retirement list.
struct RetirementDue {
    QString bid;
    QString name;
    QString department;
    QString birthDate; // as stored
    QString category; // as stored; empty when not filled in
    QDate month; // first day of the statutory retirement month; invalid without a category
};

// Current staff whose statutory retirement month has come or begins within the days ahead,
// and those whose retirement category is not filled in although even the earliest category
// would retire them by then. Staff without a readable birth date cannot be placed.
namespace RetirementReminder {
// Sorted by retirement month (the unplaced first, by birth date). Throws DbError.
std::vector<RetirementDue> list(Database& db, const QDate& today, int days);
// How many of the list have a category, and how many have none.
struct Counts {
    int due = 0;
    int categoryMissing = 0;
};
Counts count(Database& db, const QDate& today, int days);

// "退休类别未填写" or the month as "2039年9月".
QString monthText(const RetirementDue& due);
// How far the month lies from today: "已超过3个月", "本月", "还有45天"; empty without a month.
QString distanceText(const RetirementDue& due, const QDate& today);
} // namespace RetirementReminder
