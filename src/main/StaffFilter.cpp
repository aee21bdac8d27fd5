#include "main/StaffFilter.h"

#include "db/DerivedData.h"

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
    StaffFilter filter;
    filter.addTerm(QStringLiteral("Department"), kLikeClause, { likeContains(name.trimmed()) });
    return filter;
}

StaffFilter StaffFilter::subDepartment(const QString& parentName, const QString& name)
{
    StaffFilter filter;
    filter.addTerm(QStringLiteral("Department"), kLikeClause,
        { likeContains(parentName.trimmed() + QLatin1Char('/') + name.trimmed()) });
    return filter;
}

StaffFilter StaffFilter::category(const QString& column, const QString& value)
{
    for (const char* known : kCategoryColumns) {
        if (column.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) {
            StaffFilter filter;
            filter.addTerm(QLatin1String(known), QStringLiteral("%1=?").arg(QLatin1String(known)), { value.trimmed() });
            return filter;
        }
    }
    throw std::invalid_argument("not a category column of the navigation tree");
}

void StaffFilter::addTerm(const QString& column, const QString& sql, const QList<QVariant>& termValues)
{
    if (!condition.isEmpty())
        condition += QStringLiteral(" and ");
    condition += sql;
    values += termValues;
    terms.push_back({ column, sql, termValues });
}

namespace {

// Terms whose column has an index of its own (with sflz) are answered from those small indexes
// (the ids of each, intersected), so neither the count nor a page of a rare match reads the
// rows with their photographs; other terms are tested on the rows the ids lead to.
bool indexedForm(const StaffFilter& filter, GridSource& source)
{
    QStringList joined, sets, rest;
    QList<QVariant> setValues, restValues;
    for (const StaffFilter::Term& term : filter.terms) {
        joined << term.sql;
        QString index = DerivedData::countIndex(term.column);
        if (index.isEmpty()) {
            rest << QStringLiteral("(%1)").arg(term.sql);
            restValues += term.values;
        } else {
            sets << QStringLiteral("select id from baseinfo indexed by %1 where (%2) and sflz=0").arg(index, term.sql);
            setValues += term.values;
        }
    }
    // Only a condition made of its terms alone may be taken apart.
    if (sets.isEmpty() || joined.join(QStringLiteral(" and ")) != filter.condition)
        return false;
    const QString ids = sets.join(QStringLiteral(" intersect "));
    rest.prepend(QStringLiteral("id in (%1)").arg(ids));
    source.condition = rest.join(QStringLiteral(" and ")) + QStringLiteral(" and sflz=0");
    source.values = setValues + restValues;
    // The derived table is named: the server refuses one without a name.
    if (rest.size() == 1)
        source.countQuery = QStringLiteral("select count(*) from (%1) as ids").arg(ids);
    return true;
}

} // namespace

GridSource StaffFilter::currentStaff() const
{
    GridSource source;
    source.from = QStringLiteral("baseinfo");
    source.key = QStringLiteral("id");
    if (condition.trimmed().isEmpty()) {
        source.condition = QStringLiteral("sflz=0");
        source.countQuery = QStringLiteral("select current from staff_tally");
        return source;
    }
    if (indexedForm(*this, source))
        return source;
    source.condition = QStringLiteral("(%1) and sflz=0").arg(condition);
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
