/*
 * Reads and writes the saved column layout of the baseinfo list, kept as rows of the fieldshow
 * table and matched by name with FieldCatalogue. load gives the layout, gridColumns turns it into
 * columns for display, and save writes widths and positions back, while setShown changes is_show
 * alone. Both writers do their updates in one Transaction, so an exception on the way leaves the
 * saved layout as it was.
 */
#include "grid/GridLayout.h"

#include "base/FieldCatalogue.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"

#include <stdexcept>

namespace {

const QString kTable = QStringLiteral("baseinfo");

std::vector<GridLayout::Entry> entries(Database& db, bool shown)
{
    std::vector<GridLayout::Entry> result;
    Statement rows = db.prepare(shown
            ? QStringLiteral(
                "select field_name, f_name from fieldshow where is_show=1 and table_name=? order by index_id, id")
            : QStringLiteral("select field_name, f_name from fieldshow where is_show=0 and table_name=? order by id"));
    rows.bind(1, kTable);
    while (rows.next()) {
        // Rows whose name the catalogue does not know are dropped, and the catalogue's spelling
        // replaces the stored one. Photo fields stay in here, while load leaves them out.
        if (const FieldDef* field = FieldCatalogue::find(rows.text(0).trimmed()))
            result.push_back({ QLatin1String(field->column), rows.text(1) });
    }
    return result;
}

} // namespace

std::vector<GridLayout::Column> GridLayout::load(Database& db)
{
    std::vector<Column> columns;
    Statement rows = db.prepare(QStringLiteral("select field_name, f_name, f_width, index_id, is_show from fieldshow "
                                               "where table_name=? order by index_id, id"));
    rows.bind(1, kTable);
    while (rows.next()) {
        const FieldDef* field = FieldCatalogue::find(rows.text(0).trimmed());
        if (!field || field->kind == FieldKind::Photo)
            continue;
        // Positions are counted anew from 0 over the columns kept: index_id 1, 4 and 7 with a
        // photo at 4 give positions 0 and 1. An always shown field is visible even where is_show
        // is 0.
        columns.push_back({ QLatin1String(field->column), rows.text(1), int(rows.integer(2)), int(columns.size()),
            rows.integer(4) == 1 || FieldCatalogue::isAlwaysShown(QLatin1String(field->column)) });
    }
    return columns;
}

std::vector<GridColumn> GridLayout::gridColumns(const std::vector<Column>& layout)
{
    std::vector<GridColumn> result;
    for (const Column& column : layout) {
        // The pointer is used without a null test, so every field in the layout must be known to
        // the catalogue; load returns no others. A saved width of 0 or less falls back to the
        // catalogue's.
        const FieldDef* field = FieldCatalogue::find(column.field);
        GridColumn grid;
        grid.field = column.field;
        grid.caption = column.caption;
        grid.width = column.width > 0 ? column.width : field->gridWidth;
        grid.alignment = field->leftAligned ? Qt::AlignLeft : Qt::AlignHCenter;
        grid.visible = column.visible;
        grid.numeric = field->kind == FieldKind::Integer;
        result.push_back(grid);
    }
    return result;
}

void GridLayout::save(Database& db, const std::vector<Column>& columns)
{
    ChangeScope changeScope(db, ChangeKind::GridLayout);
    Transaction transaction(db);
    Statement shown
        = db.prepare(QStringLiteral("update fieldshow set f_width=?, index_id=? where field_name=? and table_name=?"));
    Statement hidden
        = db.prepare(QStringLiteral("update fieldshow set index_id=? where field_name=? and table_name=?"));
    for (const Column& column : columns) {
        if (!FieldCatalogue::find(column.field))
            continue;
        // Hidden columns get only their position, so their stored width is left as it is. The
        // position written is the one in the column, not its place in the vector.
        Statement& statement = column.visible ? shown : hidden;
        statement.reset();
        if (column.visible)
            statement.bindAll({ column.width, column.position, column.field, kTable });
        else
            statement.bindAll({ column.position, column.field, kTable });
        statement.run();
    }
    transaction.commit();
}

std::vector<GridLayout::Entry> GridLayout::shownEntries(Database& db)
{
    return entries(db, true);
}

std::vector<GridLayout::Entry> GridLayout::hiddenEntries(Database& db)
{
    return entries(db, false);
}

bool GridLayout::containsAlwaysShown(const QStringList& fields)
{
    for (const QString& field : fields) {
        if (FieldCatalogue::isAlwaysShown(field))
            return true;
    }
    return false;
}

void GridLayout::setShown(Database& db, const QStringList& shownFields, const QStringList& hiddenFields)
{
    ChangeScope changeScope(db, ChangeKind::GridLayout);
    // Checked before the transaction starts, so a refused call updates no row.
    if (containsAlwaysShown(hiddenFields))
        throw std::invalid_argument("number, name and sex must stay shown");
    Transaction transaction(db);
    Statement update = db.prepare(QStringLiteral("update fieldshow set is_show=? where field_name=? and table_name=?"));
    // The hidden list goes second, so a field named in both lists ends up hidden.
    for (const auto& [fields, flag] : { std::pair { shownFields, 1 }, std::pair { hiddenFields, 0 } }) {
        for (const QString& field : fields) {
            update.reset();
            update.bindAll({ flag, field, kTable });
            update.run();
        }
    }
    transaction.commit();
}
