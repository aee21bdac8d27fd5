#pragma once

#include "tools/TFestivalList.h"

// The three festival lists of the perpetual calendar.
struct MonthViewFestivals {
    TFestivalList solar; // MMDD of the Gregorian date
    TFestivalList lunar; // MMDD of the lunar date; day 00 is the eve of month MM
    TFestivalList week; // MM, occurrence n (5 = last, 6 = second to last ...), weekday w (0 = Sunday)

    // The lists the perpetual-calendar window shows.
    static MonthViewFestivals standard();
};
