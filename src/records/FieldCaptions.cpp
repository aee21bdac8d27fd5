/*
 * Maps baseinfo column names to their captions by filling in the catalogue's defaults first and
 * then replacing those that have a row in zdsz. Keys are lower-cased on both insert and lookup, so
 * the spelling of a column's case does not matter.
 */
#include "records/FieldCaptions.h"

#include "base/FieldCatalogue.h"
#include "db/Database.h"

FieldCaptions FieldCaptions::load(Database& db)
{
    FieldCaptions captions = defaults();
    Statement rows = db.prepare(QStringLiteral("select zd, zd_name, old_name, sg from zdsz where biao=? order by id"));
    rows.bind(1, QStringLiteral("baseinfo"));
    while (rows.next()) {
        // Rows naming a column outside the catalogue are skipped. With two rows for one column the
        // one with the higher id wins, as it is inserted last.
        const FieldDef* field = FieldCatalogue::find(rows.text(0).trimmed());
        if (!field)
            continue;
        captions.m_byColumn.insert(
            QString::fromLatin1(field->column).toLower(), inForce(rows.text(1), rows.text(2), rows.integer(3) == 1));
    }
    return captions;
}

FieldCaptions FieldCaptions::defaults()
{
    FieldCaptions captions;
    for (const FieldDef& field : FieldCatalogue::fields())
        captions.m_byColumn.insert(QString::fromLatin1(field.column).toLower(), QString::fromUtf8(field.caption));
    return captions;
}

QString FieldCaptions::inForce(const QString& zdName, const QString& oldName, bool isDefault)
{
    return isDefault ? oldName : zdName;
}

QString FieldCaptions::caption(QStringView column) const
{
    // An unknown column gives an empty string.
    return m_byColumn.value(column.toString().toLower());
}
