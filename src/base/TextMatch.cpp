#include "base/TextMatch.h"

TextMatch TextMatch::of(const QString& column, const QString& text, bool exact)
{
    // Only an empty text can find a missing value; other searches keep the plain column so
    // that its index serves them.
    const QString compared = text.isEmpty() ? QStringLiteral("coalesce(%1,'')").arg(column) : column;
    if (exact)
        return { compared + QStringLiteral("=?"), { text } };
    // The search text keeps the meaning of % and _ that users of the search have always had.
    return { compared + QStringLiteral(" like ?"), { QString(QLatin1Char('%') + text + QLatin1Char('%')) } };
}
