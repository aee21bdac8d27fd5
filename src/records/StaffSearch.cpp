/*
 * Translates search criteria into terms of a StaffFilter. Each criterion is looked up in the field
 * catalogue, whose search kind decides between a date range and a text comparison.
 */
#include "records/StaffSearch.h"

#include "base/FieldCatalogue.h"
#include "base/TextMatch.h"
#include "base/TextRules.h"

#include <stdexcept>

SearchCriterion SearchCriterion::matching(const QString& column, const QString& text)
{
    SearchCriterion criterion;
    criterion.column = column;
    criterion.text = text;
    return criterion;
}

// Leaves text empty; append reads only the dates for a column of the date kind.
SearchCriterion SearchCriterion::between(const QString& column, const QDate& from, const QDate& to)
{
    SearchCriterion criterion;
    criterion.column = column;
    criterion.from = from;
    criterion.to = to;
    return criterion;
}

StaffFilter StaffSearch::filter(const std::vector<SearchCriterion>& criteria, SearchMode mode)
{
    StaffFilter filter;
    // An empty list adds no term. A column that is refused throws out of the loop, so the caller
    // gets no half-built filter.
    for (const SearchCriterion& criterion : criteria)
        append(filter, criterion, mode);
    return filter;
}

void StaffSearch::append(StaffFilter& filter, const SearchCriterion& criterion, SearchMode mode)
{
    const FieldDef* field = FieldCatalogue::find(criterion.column);
    if (!field || field->searchKind == SearchKind::None)
        throw std::invalid_argument("not a searchable column of baseinfo");
    // The name put into the SQL is the catalogue's own, not the caller's string.
    const QString column = QString::fromLatin1(field->column);
    // The search mode has no effect on dates.
    if (field->searchKind == SearchKind::DateRange) {
        filter.addTerm(column, column + QStringLiteral(" between ? and ?"),
            { toStoredDate(criterion.from), toStoredDate(criterion.to) });
        return;
    }
    const TextMatch match = TextMatch::of(column, criterion.text.trimmed(), mode == SearchMode::Exact);
    filter.addTerm(column, match.condition, match.values);
}
