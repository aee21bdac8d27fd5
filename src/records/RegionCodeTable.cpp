/*
 * Loads a text file of six-digit region codes and names, and builds a full place name from a code.
 * load keeps the entries sorted by number, which the binary search in find depends on.
 * composedName calls find for the province, city and county levels and joins what it gets.
 */
#include "records/RegionCodeTable.h"

#include <QFile>
#include <algorithm>

namespace {

bool isSixDigits(const QString& text)
{
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Levels that only group the counties below them and add nothing to a name.
bool isGroupingName(const QString& name)
{
    return name == QStringLiteral("市辖区") || name == QStringLiteral("县");
}

} // namespace

// Clearing first means a failed open leaves an empty table, not the previous one. Returns false as
// well when no line was usable.
bool RegionCodeTable::load(const QString& fileName)
{
    clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char(','));
        // A usable line looks like "110000,北京市"; one with a second comma, a code of another length
        // or no name is skipped.
        if (parts.size() != 2 || !isSixDigits(parts[0]) || parts[1].isEmpty())
            continue;
        m_entries.append({ parts[0], parts[1] });
    }
    // The search halves the range, so a file out of order must not give wrong names.
    std::stable_sort(m_entries.begin(), m_entries.end(),
        [](const Entry& a, const Entry& b) { return a.RegionCode.toInt() < b.RegionCode.toInt(); });
    return !m_entries.isEmpty();
}

void RegionCodeTable::clear()
{
    m_entries.clear();
}

bool RegionCodeTable::isEmpty() const
{
    return m_entries.isEmpty();
}

// An empty table starts with high at -1, so the loop never runs. An unknown code gives an empty
// string.
QString RegionCodeTable::find(const QString& code) const
{
    const int key = code.toInt();
    qsizetype low = 0;
    qsizetype high = m_entries.size() - 1;
    while (low <= high) {
        const qsizetype middle = (low + high) / 2;
        const int value = m_entries[middle].RegionCode.toInt();
        if (key == value)
            return m_entries[middle].RegionStr;
        if (key < value)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return {};
}

// For 110101 it looks up 110000, 110100 and 110101; if 110100 is named 市辖区, that part is left out
// and the county follows the province directly.
QString RegionCodeTable::composedName(const QString& code) const
{
    if (!isSixDigits(code) || m_entries.isEmpty() || code.left(2).toInt() <= 10)
        return {};
    const QString provinceCode = code.left(2) + QStringLiteral("0000");
    const QString cityCode = code.left(4) + QStringLiteral("00");
    QString result = find(provinceCode);
    if (result.isEmpty())
        return {};
    // A code that stands for a whole level above (441900, 810000) names that level once.
    if (cityCode != provinceCode) {
        const QString city = find(cityCode);
        // With the city unknown, the answer stops at the province and the county is not looked up.
        if (city.isEmpty())
            return result;
        if (!isGroupingName(city))
            result += city;
    }
    if (code != cityCode) {
        const QString county = find(code);
        if (!county.isEmpty() && !isGroupingName(county))
            result += county;
    }
    return result;
}
