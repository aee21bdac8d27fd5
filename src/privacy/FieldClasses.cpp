/*
 * Overlays the administrator's stored choices on the delivered classes and answers which mask a
 * field carries. load() starts from delivered() and then replaces entries from field_class, so a
 * stored row wins over the delivered class. set() writes to the database alone; objects loaded
 * earlier keep their masks until load() is called again. Lookups ignore case, by key() in the hash
 * and by comparison in the catalogue.
 */
#include "privacy/FieldClasses.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"

#include <stdexcept>

const ClassifiableField* FieldClasses::find(
    const std::vector<ClassifiableField>& catalogue, const QString& table, const QString& column)
{
    for (const ClassifiableField& field : catalogue) {
        if (field.table.compare(table, Qt::CaseInsensitive) == 0
            && field.column.compare(column, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

const std::vector<ClassifiableField>& FieldClasses::catalogue() const
{
    // Static, so that the returned reference stays valid for default-made classes.
    static const std::vector<ClassifiableField> none;
    return m_catalogue ? *m_catalogue : none;
}

const ClassifiableField* FieldClasses::find(const QString& table, const QString& column) const
{
    return find(catalogue(), table, column);
}

QString FieldClasses::key(const QString& table, const QString& column)
{
    return table.toLower() + QLatin1Char('.') + column.toLower();
}

FieldClasses FieldClasses::delivered(const std::vector<ClassifiableField>& catalogue)
{
    FieldClasses classes;
    // Just the address is kept: the caller's catalogue must outlive this object and its copies, so
    // never pass a temporary.
    classes.m_catalogue = &catalogue;
    for (const ClassifiableField& field : catalogue) {
        if (field.delivered)
            classes.m_masks.insert(key(field.table, field.column), field.delivered);
    }
    return classes;
}

FieldClasses FieldClasses::load(Database& db, const std::vector<ClassifiableField>& catalogue)
{
    FieldClasses classes = delivered(catalogue);
    Statement rows = db.prepare(QStringLiteral("select tbl, col, sensitive, mask from field_class"));
    while (rows.next()) {
        const ClassifiableField* field = find(catalogue, rows.text(0), rows.text(1));
        if (!field)
            continue;
        // Stays empty when sensitive is 0; the insert below then replaces a delivered mask with
        // "ordinary".
        std::optional<MaskPattern> mask;
        // A sensitive row with an unknown code still masks: by the delivered pattern if the field
        // has one, else by Hidden.
        if (rows.integer(2) != 0)
            mask = MaskPatterns::fromCode(rows.text(3)).value_or(field->delivered.value_or(MaskPattern::Hidden));
        classes.m_masks.insert(key(field->table, field->column), mask);
    }
    return classes;
}

void FieldClasses::set(Database& db, const std::vector<ClassifiableField>& catalogue, const QString& table,
    const QString& column, std::optional<MaskPattern> mask)
{
    const ClassifiableField* field = find(catalogue, table, column);
    if (!field)
        throw std::invalid_argument("not a classifiable field");
    ChangeScope scope(db, ChangeKind::FieldClasses);
    Transaction transaction(db);
    // Delete and insert share the transaction, so a failed insert does not lose the old class.
    // Both use the catalogue's spelling, not the caller's.
    db.execute(QStringLiteral("delete from field_class where tbl=? and col=?"), { field->table, field->column });
    db.execute(QStringLiteral("insert into field_class (tbl, col, sensitive, mask) values (?, ?, ?, ?)"),
        { field->table, field->column, mask ? 1 : 0, mask ? MaskPatterns::code(*mask) : QString() });
    transaction.commit();
}

std::optional<MaskPattern> FieldClasses::maskOf(const QString& table, const QString& column) const
{
    return m_masks.value(key(table, column), std::nullopt);
}

bool FieldClasses::isSensitive(const QString& table, const QString& column) const
{
    return maskOf(table, column).has_value();
}
