/*
 * Decodes identity numbers from their fixed digit positions and answers region questions from one
 * table shared by the whole program. Decoding does not consult that table, while the region
 * functions depend on LoadRegionCodes having filled it.
 */
#include "records/IdNumber.h"

#include "records/RegionCodeTable.h"

#include <algorithm>

namespace {

RegionCodeTable& regionTable()
{
    static RegionCodeTable table;
    return table;
}

bool allDigits(QStringView text)
{
    // Accepts ASCII digits only, unlike QChar::isDigit. Empty text passes, so callers check the
    // length first.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int number(const QString& text, int from, int length)
{
    return QStringView(text).mid(from, length).toInt();
}

} // namespace

QChar CalcCheckChar(const QString& text)
{
    static constexpr int kWeights[17] = { 7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2 };
    static const QString kChars = QStringLiteral("10X98765432");
    // The 18th character must be present but is not read. The blank returned otherwise equals no
    // digit or X.
    if (text.size() != 18 || !allDigits(QStringView(text).left(17)))
        return QLatin1Char(' ');
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (text[i].unicode() - u'0') * kWeights[i];
    // Example: 1 followed by sixteen zeros sums to 7, and position 7 holds '5'. A remainder of 2
    // gives 'X'.
    return kChars[sum % 11];
}

bool DecodeIDNum(const QString& text, TIDNumInfo& info)
{
    // Cleared before any check, so each failing return leaves defaults.
    info = TIDNumInfo();
    TIDNumInfo result;
    QDate birthDay;
    QChar sexDigit;
    if (text.size() == 15) {
        if (!allDigits(text))
            return false;
        result.IDNumType = TIDNumType::idnum15;
        birthDay = QDate(1900 + number(text, 6, 2), number(text, 8, 2), number(text, 10, 2));
        sexDigit = text[14];
    } else if (text.size() == 18) {
        // Accepts a lower-case x.
        const QChar last = text[17].toUpper();
        if (!allDigits(QStringView(text).left(17)) || !(last.isDigit() || last == u'X'))
            return false;
        result.IDNumType = TIDNumType::idnum18;
        birthDay = QDate(number(text, 6, 4), number(text, 10, 2), number(text, 12, 2));
        sexDigit = text[16];
        if (CalcCheckChar(text) != last)
            return false;
        result.ChecksumRst = TChecksumRst::csChecksumCorrect;
    } else {
        return false;
    }
    if (!birthDay.isValid())
        return false;
    result.RegionCode = text.left(6);
    result.BirthDay = birthDay;
    // The sex digit is the last of 15 or the 17th of 18; odd means male.
    result.Sex = (sexDigit.unicode() - u'0') % 2 == 1 ? TSex::sexMale : TSex::sexFemale;
    info = result;
    return true;
}

bool LoadRegionCodes(const QString& fileName)
{
    return regionTable().load(fileName);
}

QString RegionNameOf(const QString& code)
{
    return regionTable().composedName(code);
}

bool RegionCodesLoaded()
{
    return !regionTable().isEmpty();
}

bool IsRegionCodeListed(const QString& code)
{
    return !regionTable().find(code).isEmpty();
}
