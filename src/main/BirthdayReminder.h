#pragma once

#include "records/StaffFilter.h"

#include <QDate>

class Database;

// Current staff whose birthday (month and day only) falls within a period, both ends included.
namespace BirthdayReminder {
// The condition on baseinfo for the period. A period that runs over the end of the year wraps
// round; the same date at both ends is that one day; a year or more is every day of the year.
// An end before the start finds nobody. Staff without a readable birth date are never found.
StaffFilter filter(const QDate& from, const QDate& to);
// The columns the birthday list shows, in order.
QStringList columns();
// How many current employees have their birthday from `from` to `to`. Throws DbError.
int count(Database& db, const QDate& from, const QDate& to);
} // namespace BirthdayReminder
