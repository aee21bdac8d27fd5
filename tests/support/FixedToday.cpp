/*
 * Pins the clock to noon on construction and gives it back on destruction.
 */
#include "support/FixedToday.h"

#include "base/Clock.h"

#include <QTime>

FixedToday::FixedToday(const QDate& day)
    : m_day(day)
{
    Clock::setForTests(QDateTime(day, QTime(12, 0)));
}

FixedToday::~FixedToday()
{
    Clock::resetForTests();
}

QDate FixedToday::date() const
{
    return m_day;
}
