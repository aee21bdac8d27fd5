/*
 * Reads and changes the custom field names, which are stored twice: in zdsz with their defaults,
 * and in fieldshow as grid titles. Both writing methods open a change scope, then update the two
 * tables in one transaction so that the names stay equal.
 */
#include "main/CaptionSettings.h"

#include "base/FieldCatalogue.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"

#include <stdexcept>

const QString CaptionSettings::kFixedNote = QStringLiteral("不可修改");

namespace {
const QString kTable = QStringLiteral("baseinfo");
}

bool CaptionSettings::Row::renamable() const
{
    return note.trimmed() != kFixedNote;
}

// The initialiser follows the order of both the select list and Row's members; a change to one
// needs the same change in the others.
std::vector<CaptionSettings::Row> CaptionSettings::rows(Database& db)
{
    std::vector<Row> result;
    Statement rows
        = db.prepare(QStringLiteral("select id, zd, zd_name, old_name, sg, sm from zdsz where biao=? order by id"));
    rows.bind(1, kTable);
    while (rows.next())
        result.push_back(
            { rows.integer(0), rows.text(1), rows.text(2), rows.text(3), rows.integer(4) == 1, rows.text(5) });
    return result;
}

void CaptionSettings::rename(Database& db, const QString& column, const QString& newName)
{
    ChangeScope changeScope(db, ChangeKind::Captions);
    QString name = newName.trimmed();
    if (name.isEmpty())
        throw std::invalid_argument("empty field name");
    const FieldDef* field = FieldCatalogue::find(column);
    if (!field)
        throw std::invalid_argument("unknown field");
    // From here on the catalogue's own spelling of the column is the key, not the caller's text.
    QString key = QLatin1String(field->column);
    QVariant note = db.scalar(QStringLiteral("select sm from zdsz where biao=? and zd=?"), { kTable, key });
    if (note.toString().trimmed() == kFixedNote)
        throw std::invalid_argument("field name cannot be changed");
    Transaction transaction(db);
    // A name equal to old_name leaves sg as it was and does not set it back to 1; only
    // restoreDefaults does that.
    db.execute(QStringLiteral("update zdsz set zd_name=?, sg=case when ?<>old_name then 0 else sg end "
                              "where biao=? and zd=?"),
        { name, name, kTable, key });
    db.execute(
        QStringLiteral("update fieldshow set f_name=? where field_name=? and table_name=?"), { name, key, kTable });
    transaction.commit();
}

void CaptionSettings::restoreDefaults(Database& db)
{
    ChangeScope changeScope(db, ChangeKind::Captions);
    Transaction transaction(db);
    db.execute(QStringLiteral("update zdsz set zd_name=old_name, sg=1 where biao=?"), { kTable });
    Statement update = db.prepare(QStringLiteral("update fieldshow set f_name=? where field_name=? and table_name=?"));
    // Reads the rows inside the transaction, after the update. That is harmless to the result,
    // because the titles are taken from old_name, which the update leaves alone.
    for (const Row& row : rows(db)) {
        // The one prepared statement serves all the rows, so it is reset before new values are
        // bound.
        update.reset();
        update.bindAll({ row.oldName, row.column, kTable });
        update.run();
    }
    transaction.commit();
}
