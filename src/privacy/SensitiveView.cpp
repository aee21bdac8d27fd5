/*
 * Combines the field classes with one operator's right to decide what is masked. Two rules run
 * through it: the screen rule masks by class alone, while the output rule also looks at the right
 * and masks nothing for an operator who has it. Both get their mask from FieldClasses::maskOf(),
 * and grids, reports and searches build on them. Right and classes are fixed at construction, so a
 * change takes effect with a new view.
 */
#include "privacy/SensitiveView.h"

#include "access/Rights.h"
#include "privacy/RevealedValues.h"
#include "report/ReportData.h"

SensitiveView::SensitiveView(FieldClasses classes, bool mayReveal)
    : m_classes(std::move(classes))
    , m_mayReveal(mayReveal)
{
}

SensitiveView SensitiveView::load(
    Database& db, const QString& operatorName, const std::vector<ClassifiableField>& catalogue)
{
    return SensitiveView(FieldClasses::load(db, catalogue), operatorHasRight(db, operatorName, kRight));
}

bool SensitiveView::mayReveal() const
{
    return m_mayReveal;
}

const FieldClasses& SensitiveView::classes() const
{
    return m_classes;
}

std::pair<QString, QString> SensitiveView::split(const QString& field, const QString& defaultTable)
{
    // Splits at the first dot: "gongzi.BID" gives table "gongzi" and column "BID", while a bare
    // "BID" gets defaultTable.
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return { defaultTable, field };
    return { field.left(dot), field.mid(dot + 1) };
}

std::optional<MaskPattern> SensitiveView::screenMask(const QString& table, const QString& column) const
{
    // The right is ignored on purpose of the screen rule: even an operator who has it sees the
    // mask until a reveal.
    return m_classes.maskOf(table, column);
}

std::optional<MaskPattern> SensitiveView::outputMask(const QString& table, const QString& column) const
{
    return m_mayReveal ? std::nullopt : m_classes.maskOf(table, column);
}

QVariant SensitiveView::forScreen(const QString& table, const QString& column, const QVariant& value) const
{
    std::optional<MaskPattern> mask = screenMask(table, column);
    return mask ? MaskPatterns::apply(*mask, value) : value;
}

QVariant SensitiveView::forOutput(const QString& table, const QString& column, const QVariant& value) const
{
    std::optional<MaskPattern> mask = outputMask(table, column);
    return mask ? MaskPatterns::apply(*mask, value) : value;
}

bool SensitiveView::masksOutput(const QStringList& fields, const QString& defaultTable) const
{
    for (const QString& field : fields) {
        auto [table, column] = split(field, defaultTable);
        if (outputMask(table, column))
            return true;
    }
    return false;
}

void SensitiveView::maskColumns(
    std::vector<GridColumn>& columns, const QString& defaultTable, std::shared_ptr<const RevealedValues> revealed) const
{
    for (GridColumn& column : columns) {
        auto [table, name] = split(column.field, defaultTable);
        std::optional<MaskPattern> mask = m_classes.maskOf(table, name);
        if (!mask)
            continue;
        const bool full = m_mayReveal;
        // The lambda holds copies and shares ownership of `revealed`, so it may outlive this view,
        // and values added to that set later show at the next call. The field is captured as the
        // column writes it, prefix included; a reveal must be added under that same name, though
        // case does not matter.
        column.mask = [mask = *mask, full, revealed, field = column.field](
                          qint64 key, const QVariant& value, bool output) -> QVariant {
            // Output depends on the right alone and the screen on the revealed set alone: a
            // revealed cell is still masked in an export without the right, and without a set the
            // screen masks every row.
            if (output ? full : (revealed && revealed->contains(key, field)))
                return value;
            return MaskPatterns::apply(mask, value);
        };
    }
}

void SensitiveView::maskReport(ReportData& data, const QString& table) const
{
    // Names are looked up in `table` as they stand, without split(), so a "table.column" heading
    // would find no mask.
    const QStringList names = data.columns();
    for (int column = 0; column < names.size(); ++column) {
        std::optional<MaskPattern> mask = outputMask(table, names[column]);
        if (!mask)
            continue;
        for (int row = 0; row < data.rowCount(); ++row)
            data.setValue(row, column, MaskPatterns::apply(*mask, data.value(row, column)));
    }
}

QStringList SensitiveView::refusedSearch(const QStringList& fields, const QString& defaultTable) const
{
    QStringList refused;
    if (m_mayReveal)
        return refused;
    for (const QString& field : fields) {
        auto [table, column] = split(field, defaultTable);
        // A hit would confirm the value behind the mask, so the field is returned, spelled as
        // given, for the caller to refuse.
        if (m_classes.isSensitive(table, column))
            refused << field;
    }
    return refused;
}
