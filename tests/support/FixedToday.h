#pragma once

#include <QDate>

// Sets the program's clock to midday of a fixed day for its lifetime, so a test that checks
// "today" gives the same result on every day and across midnight.
class FixedToday {
public:
    explicit FixedToday(const QDate& day);
    ~FixedToday();

    FixedToday(const FixedToday&) = delete;
    FixedToday& operator=(const FixedToday&) = delete;

    QDate date() const;

private:
    QDate m_day;
};
