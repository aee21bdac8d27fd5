#pragma once

#include <QString>
#include <optional>

// Money is kept exact as integer units of 1/10000 (the database's money columns).
class Money {
public:
    static constexpr qint64 kUnitsPerYuan = 10000;

    // The amount in decimals, at least minDecimals and as many more (up to four) as it needs:
    // text(35005000, 0) is "3500.5", text(600000, 2) is "60.00".
    static QString text(qint64 units, int minDecimals = 0);
    // A typed amount: digits with at most one decimal point and at most four decimals, an
    // optional leading minus; blanks around it are ignored. Nothing for anything else.
    static std::optional<qint64> parse(const QString& text);
    // The amount as a number for a spreadsheet cell; exact to the fourth decimal for every
    // amount below 10^11.
    static double toDouble(qint64 units);
};
