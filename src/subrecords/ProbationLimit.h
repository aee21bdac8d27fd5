#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The longest probation a labour contract may agree, by the contract's term (Labour Contract
// Law art. 19): under three months none; three months to under one year one month; one year
// to under three years two months; three years or more, or no fixed end, six months.
// The probation counts within the term and begins with it.
class ProbationLimit {
public:
    // The most months of probation the term allows; 0 when it allows none. An invalid end is
    // a contract without a fixed end.
    static int maxMonths(const QDate& start, const QDate& end);
    // The last day a probation may end on; invalid when none is allowed.
    static QDate latestEnd(const QDate& start, const QDate& end);
    // Why a probation ending on `probationEnd` is not allowed, naming the limit; nothing when
    // it is (or when the start is unknown, since the limit cannot be known then).
    static std::optional<QString> refusal(const QDate& start, const QDate& end, const QDate& probationEnd);
};
