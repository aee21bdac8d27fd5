/*
 * Forms the numbers shown for materials and classes from their stored codes.
 */
#include "personnelfile/MaterialTypes.h"

QString Material::number() const
{
    return classCode + QLatin1Char('-') + QString::number(copy);
}

bool MaterialClass::isSubClass() const
{
    return code.contains(QLatin1Char('-'));
}

QString MaterialClass::numeral() const
{
    return isSubClass() ? code : chineseNumeral(code);
}

QString chineseNumeral(const QString& number)
{
    static const QString digits = QStringLiteral("〇一二三四五六七八九");
    bool ok = false;
    const int n = number.toInt(&ok);
    // Text that is no number, such as "4-1", comes back unchanged, as do 0 and 100.
    if (!ok || n < 1 || n > 99)
        return number;
    const int tens = n / 10;
    const int ones = n % 10;
    QString text;
    // A single ten has no 一 before it: 10 gives 十, 15 gives 十五, 21 gives 二十一.
    if (tens > 1)
        text += digits[tens];
    if (tens > 0)
        text += QStringLiteral("十");
    if (ones > 0)
        text += digits[ones];
    return text;
}
