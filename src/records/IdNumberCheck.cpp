/*
 * Checks a typed identity number step by step and stops at the first problem: length, characters,
 * birth date, then check character. An old 15-digit number is first brought into the 18-character
 * form, so the later steps handle one layout only. The derived fields are filled only when all
 * steps pass; the message functions work from the stored result.
 */
#include "records/IdNumberCheck.h"

#include "records/IdNumber.h"

#include <algorithm>

namespace {

bool allDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QDate birthDateIn(const QString& number18)
{
    // Digits 7 to 14 hold the date: 19900230 is read as year 1990, month 2, day 30, which gives an
    // invalid QDate.
    return QDate(QStringView(number18).mid(6, 4).toInt(), QStringView(number18).mid(10, 2).toInt(),
        QStringView(number18).mid(12, 2).toInt());
}

} // namespace

IdNumberCheck IdNumberCheck::of(const QString& text, const QDate& today)
{
    IdNumberCheck check;
    check.typed = text.trimmed();
    const QString& typed = check.typed;
    if (typed.isEmpty())
        return check;
    QString number;
    if (typed.size() == 18) {
        number = typed.toUpper();
        // The length is known to be 18 here, which makes the access to index 17 valid.
        if (!allDigits(QStringView(number).left(17)) || !(number[17].isDigit() || number[17] == u'X')) {
            check.problem = IdNumberProblem::Characters;
            return check;
        }
    } else if (typed.size() == 15) {
        if (!allDigits(typed)) {
            check.problem = IdNumberProblem::Characters;
            return check;
        }
        // Old numbers have a two-digit year of the 1900s and no check character.
        number = typed.left(6) + QStringLiteral("19") + typed.mid(6);
        // Six region digits, "19" and the remaining nine make 17. The added 0 only fills the 18th
        // place, because CalcCheckChar gives a blank for any other length, and it does not affect
        // the result.
        number += CalcCheckChar(number + QLatin1Char('0'));
    } else {
        check.problem = IdNumberProblem::Length;
        return check;
    }
    QDate birth = birthDateIn(number);
    if (!birth.isValid() || birth > today || birth.year() < 1900) {
        check.problem = IdNumberProblem::BirthDate;
        return check;
    }
    QChar expected = CalcCheckChar(number);
    // A converted number passes this, as its last character came from the same calculation.
    if (expected != number[17]) {
        check.problem = IdNumberProblem::CheckDigit;
        check.expectedCheck = expected;
        return check;
    }
    check.normalised = number;
    check.birthDate = birth;
    // The 17th digit carries the sex: 3 is odd and gives 男, 2 is even and gives 女.
    check.sex = (number[16].unicode() - u'0') % 2 == 1 ? QStringLiteral("男") : QStringLiteral("女");
    check.regionCode = number.left(6);
    return check;
}

bool IdNumberCheck::isEmpty() const
{
    return typed.isEmpty();
}

bool IdNumberCheck::isValid() const
{
    return problem == IdNumberProblem::None && !typed.isEmpty();
}

bool IdNumberCheck::wasConverted() const
{
    return isValid() && typed.size() == 15;
}

QString IdNumberCheck::message() const
{
    switch (problem) {
    case IdNumberProblem::None:
        return {};
    case IdNumberProblem::Length:
        return QStringLiteral("身份证号码长度不对：应为18位（旧号码为15位），输入的是%1位。").arg(typed.size());
    case IdNumberProblem::Characters:
        return QStringLiteral("身份证号码中有不该出现的字符：除18位号码的最后一位可以是X以外，只能是数字。");
    case IdNumberProblem::BirthDate: {
        // Quotes the date as typed: eight digits of a new number, six of an old one, without the
        // added 19.
        QString digits = typed.size() == 18 ? typed.mid(6, 8) : typed.mid(6, 6);
        return QStringLiteral("身份证号码中的出生日期“%1”不是真实的日期。").arg(digits);
    }
    case IdNumberProblem::CheckDigit:
        // Any one wrong digit fails the check: naming the last one would invite changing it.
        return QStringLiteral("身份证号码的校验位不对：18位号码的最后一位由前17位算出，两者不符，"
                              "号码中至少有一位输错了（不一定是最后一位）。请对照身份证逐位核对号码。");
    }
    return {};
}

QString IdNumberCheck::regionWarning() const
{
    // An unlisted region gives only a warning and leaves isValid true.
    if (!isValid() || !RegionCodesLoaded() || IsRegionCodeListed(regionCode))
        return {};
    return QStringLiteral("身份证号码的地区代码“%1”不在地区代码表中，请核对。").arg(regionCode);
}
