#pragma once

#include <QDate>
#include <QDateTime>

// The date and time the program works with. Every "today" the program shows, stores or compares
// comes from here, so that tests can set the calendar to a fixed day and check results that
// would otherwise change at midnight.
class Clock {
public:
    static QDate today();
    static QDateTime now();

    // For tests: from now on the clock shows `moment` and runs on from it. A moment at midday
    // keeps the same date for any test run shorter than twelve hours.
    static void setForTests(const QDateTime& moment);
    static void resetForTests();
};
