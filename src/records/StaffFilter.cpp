#include "records/StaffFilter.h"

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

// Terms whose column has a count index of its own are answered from those small indexes: each
// term's statement names its column alone, so the index that holds the column (and the row's
// id) answers it; the ids of all terms are intersected and only then held to sflz=0 through
// the index of sflz and id. Neither the count nor a page of a rare match reads the rows with
// their photographs; other terms are tested on the rows the ids lead to.
bool indexedForm(const StaffFilter& filter, GridSource& source)
{
    QStringList joined, indexedTerms, sets, rest;
    QList<QVariant> setValues, restValues;
    for (const StaffFilter::Term& term : filter.terms) {
        joined << term.sql;
        if (DerivedData::countIndex(term.column).isEmpty()) {
            rest << QStringLiteral("(%1)").arg(term.sql);
            restValues += term.values;
        } else {
            indexedTerms << term.sql;
            sets << QStringLiteral("select id from baseinfo where (%1)").arg(term.sql);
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
    // One term alone is counted in its index, which holds sflz too.
    if (rest.size() == 1 && indexedTerms.size() == 1)
        source.countQuery
            = QStringLiteral("select count(case when sflz=0 then 1 end) from baseinfo where (%1)").arg(indexedTerms[0]);
    else if (rest.size() == 1)
        source.countQuery = QStringLiteral("select count(*) from baseinfo where sflz=0 and id in (%1)").arg(ids);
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
