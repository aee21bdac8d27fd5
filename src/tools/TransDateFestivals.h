#pragma once

#include <QDate>
#include <QString>

// The festival names the status bar shows for a Gregorian date: Easter, the United States
// Thanksgiving, weekday-of-month days and fixed dates, in that order.
QString statusFestivalText(const QDate& date);
