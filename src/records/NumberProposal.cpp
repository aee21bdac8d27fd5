/*
 * Works out the next employee number by adding one to the newest and padding the result with
 * zeros. propose reads the setting and the newest number, then feeds each number already held back
 * into after until it meets a free one. An empty optional at any stage ends the search without a
 * proposal.
 */
#include "records/NumberProposal.h"

#include "db/Database.h"

#include <limits>

namespace {
constexpr int kLongestLength = 8;
constexpr int kMostSkipped = 10000;
}

std::optional<QString> NumberProposal::after(const std::optional<QString>& lastNumber, int idLength)
{
    // With idLength 4 the first number is "0001"; a length outside 1 to 8 gives none.
    if (!lastNumber) {
        if (idLength < 1 || idLength > kLongestLength)
            return std::nullopt;
        return QString(idLength - 1, QLatin1Char('0')) + QLatin1Char('1');
    }
    bool ok = false;
    qlonglong value = lastNumber->trimmed().toLongLong(&ok);
    // The largest value is refused because adding one would overflow.
    if (!ok || value == std::numeric_limits<qlonglong>::max())
        return std::nullopt;
    QString next = QString::number(value + 1);
    qsizetype padding = idLength - next.size();
    // With length 4, "0099" becomes 100, padding 1, "0100"; "9999" becomes "10000", padding -1,
    // and is returned whole.
    if (padding <= 0)
        return next;
    if (padding >= kLongestLength)
        return std::nullopt;
    return QString(padding, QLatin1Char('0')) + next;
}

std::optional<QString> NumberProposal::propose(Database& db)
{
    Statement settings = db.prepare(QStringLiteral("select isadd, id_length from baseset order by id limit 1"));
    if (!settings.next() || settings.integer(0) != 1)
        return std::nullopt;
    int idLength = int(settings.integer(1));
    Statement last = db.prepare(QStringLiteral("select BID from baseinfo where sflz=0 order by id desc limit 1"));
    std::optional<QString> lastNumber;
    if (last.next())
        lastNumber = last.text(0);
    std::optional<QString> proposal = after(lastNumber, idLength);
    // A number someone holds, a resigned employee included, would only be refused at saving.
    Statement held = db.prepare(QStringLiteral("select 1 from baseinfo where BID=? limit 1"));
    // One prepared statement serves all tries, so it is reset before the next number is bound.
    for (int tries = 0; proposal && tries < kMostSkipped; ++tries) {
        held.reset();
        held.bind(1, *proposal);
        if (!held.next())
            return proposal;
        proposal = after(proposal, idLength);
    }
    return std::nullopt;
}
