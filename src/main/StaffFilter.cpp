#include "main/StaffFilter.h"

#include <stdexcept>

namespace {

// The columns the navigation tree filters by; nothing else may reach the SQL text.
const char* const kCategoryColumns[] = {
    "Sex",
    "Hkgk",
    "Nation",
    "Marriage",
    "Polity",
    "Specialty",
    "Literacy",
    "Technical",
    "WorkType",
    "Business",
};

const QString kLikeClause = QStringLiteral("Department like ? escape '\\'");

} // namespace

StaffFilter StaffFilter::all()
{
    return {};
}

StaffFilter StaffFilter::departmentContains(const QString& name)
{
    return { kLikeClause, { likeContains(name.trimmed()) } };
}

StaffFilter StaffFilter::subDepartment(const QString& parentName, const QString& name)
{
    return { kLikeClause, { likeContains(parentName.trimmed() + QLatin1Char('/') + name.trimmed()) } };
}

StaffFilter StaffFilter::category(const QString& column, const QString& value)
{
    for (const char* known : kCategoryColumns) {
        if (column.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return { QStringLiteral("%1=?").arg(QLatin1String(known)), { value.trimmed() } };
    }
    throw std::invalid_argument("not a category column of the navigation tree");
}

GridSource StaffFilter::currentStaff() const
{
    GridSource source;
    source.from = QStringLiteral("baseinfo");
    source.key = QStringLiteral("id");
    source.condition
        = condition.trimmed().isEmpty() ? QStringLiteral("sflz=0") : QStringLiteral("(%1) and sflz=0").arg(condition);
    source.values = values;
    return source;
}

QString StaffFilter::likeContains(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}
