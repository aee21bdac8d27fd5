/*
 * Converts between integer units, text and double; text() and parse() split off the sign and treat
 * whole part and decimals separately.
 */
#include "base/Money.h"

#include <QRegularExpression>

QString Money::text(qint64 units, int minDecimals)
{
    qint64 whole = qAbs(units) / kUnitsPerYuan;
    // Padding keeps leading zeros: 500 units give "0500", trimmed to "05", hence "0.05".
    QString fraction = QStringLiteral("%1").arg(qAbs(units) % kUnitsPerYuan, 4, 10, QLatin1Char('0'));
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString result = QString::number(whole);
    if (!fraction.isEmpty())
        result += QLatin1Char('.') + fraction;
    return units < 0 ? QLatin1Char('-') + result : result;
}

std::optional<qint64> Money::parse(const QString& text)
{
    // Fourteen whole digits times 10000 still fit qint64.
    static const QRegularExpression form(QStringLiteral("^(-?)([0-9]{0,14})(?:\\.([0-9]{0,4}))?$"));
    QRegularExpressionMatch match = form.match(text.trimmed());
    // Rejects "", "-" and "."; ".5" and "5." pass.
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty()))
        return std::nullopt;
    qint64 whole = match.captured(2).isEmpty() ? 0 : match.captured(2).toLongLong();
    // Pads on the right: "5" means 5000 units, "05" means 500.
    qint64 fraction = match.captured(3).leftJustified(4, QLatin1Char('0')).toLongLong();
    qint64 units = whole * kUnitsPerYuan + fraction;
    return match.captured(1).isEmpty() ? units : -units;
}

double Money::toDouble(qint64 units)
{
    return double(units) / double(kUnitsPerYuan);
}
