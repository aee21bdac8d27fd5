#include "privacy/MaskPattern.h"

namespace {

const QString kStars = QStringLiteral("***");

struct PatternInfo {
    MaskPattern pattern;
    const char* code;
    const char* caption;
};

const PatternInfo kPatterns[] = {
    { MaskPattern::IdNumber, "id", "身份证号码：显示前6位和后4位" },
    { MaskPattern::Phone, "phone", "电话号码：显示前3位和后4位" },
    { MaskPattern::Account, "account", "账号：只显示后4位" },
    { MaskPattern::Amount, "amount", "金额：显示为***" },
    { MaskPattern::Address, "address", "地址：只显示到区县" },
    { MaskPattern::Hidden, "hidden", "全部隐藏" },
};

const PatternInfo& info(MaskPattern pattern)
{
    for (const PatternInfo& entry : kPatterns) {
        if (entry.pattern == pattern)
            return entry;
    }
    return kPatterns[std::size(kPatterns) - 1];
}

// Keeps `first` characters in front and `last` at the end and stars each one between. A value
// too short to keep anything and still hide something is starred whole.
QString keepEnds(const QString& value, int first, int last)
{
    const int length = int(value.size());
    if (length <= first + last)
        return QString(std::max(length, 3), QLatin1Char('*'));
    return value.left(first) + QString(length - first - last, QLatin1Char('*')) + value.right(last);
}

// The address up to its district or county (区, 县, 旗), else up to its city (市); what follows is
// starred. An address without either is hidden whole.
QString toDistrict(const QString& value)
{
    qsizetype end = -1;
    for (QChar mark : { QChar(u'区'), QChar(u'县'), QChar(u'旗') }) {
        qsizetype at = value.indexOf(mark);
        if (at > 0 && (end < 0 || at < end))
            end = at;
    }
    if (end < 0)
        end = value.indexOf(QChar(u'市'));
    if (end <= 0)
        return kStars;
    return end + 1 >= value.size() ? value : value.left(end + 1) + kStars;
}

} // namespace

const std::vector<MaskPattern>& MaskPatterns::all()
{
    static const std::vector<MaskPattern> patterns = [] {
        std::vector<MaskPattern> list;
        for (const PatternInfo& entry : kPatterns)
            list.push_back(entry.pattern);
        return list;
    }();
    return patterns;
}

QString MaskPatterns::code(MaskPattern pattern)
{
    return QLatin1String(info(pattern).code);
}

std::optional<MaskPattern> MaskPatterns::fromCode(const QString& code)
{
    for (const PatternInfo& entry : kPatterns) {
        if (code == QLatin1String(entry.code))
            return entry.pattern;
    }
    return std::nullopt;
}

QString MaskPatterns::caption(MaskPattern pattern)
{
    return QString::fromUtf8(info(pattern).caption);
}

QString MaskPatterns::apply(MaskPattern pattern, const QString& value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return {};
    switch (pattern) {
    case MaskPattern::IdNumber:
        return keepEnds(text, 6, 4);
    case MaskPattern::Phone:
        return keepEnds(text, 3, 4);
    case MaskPattern::Account:
        return keepEnds(text, 0, 4);
    case MaskPattern::Address:
        return toDistrict(text);
    case MaskPattern::Amount:
    case MaskPattern::Hidden:
        break;
    }
    return kStars;
}

QVariant MaskPatterns::apply(MaskPattern pattern, const QVariant& value)
{
    if (value.isNull())
        return value;
    return apply(pattern, value.toString());
}
