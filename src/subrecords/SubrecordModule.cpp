/*
 * Works out what the shared windows show and ask from one module's descriptor: grid columns, tool
 * bar, delete question and qualified key columns. The results are built afresh on each call from
 * the descriptor's fields, and nothing here changes the descriptor. Lookups by column name ignore
 * case, both for the descriptor's entry fields and for the values collected by one save.
 */
#include "subrecords/SubrecordModule.h"

#include "records/FieldCaptions.h"

#include <algorithm>

QString SubrecordEntry::value(const QString& column) const
{
    // The first match wins. An absent column gives the same empty string as one left blank, so a
    // caller cannot tell the two apart.
    for (const auto& [key, text] : values) {
        if (key.compare(column, Qt::CaseInsensitive) == 0)
            return text;
    }
    return {};
}

QString SubrecordModule::deleteQuestion(const QString& name) const
{
    if (!texts.deleteText.isEmpty())
        return texts.deleteText;
    return texts.deleteBefore + name + texts.deleteAfter;
}

namespace {
// A lower bound, not a fixed width: a date column drawn at 80 becomes 86, one drawn at 120 stays
// 120.
constexpr int kDateWidth = 86;
}

std::vector<GridColumn> SubrecordModule::gridColumns(const FieldCaptions& captions) const
{
    std::vector<GridColumn> result;
    for (const ModuleColumn& column : columns) {
        QString caption = column.caption;
        // An empty custom caption does not count, so the column then keeps the descriptor's own
        // title.
        if (!column.captionOf.isEmpty()) {
            QString custom = captions.caption(column.captionOf);
            if (!custom.isEmpty())
                caption = custom;
        }
        // A date needs room for all of yyyy-mm-dd, whatever width the layout was drawn with.
        int width = column.kind == GridValueKind::Date ? std::max(column.width, kDateWidth) : column.width;
        GridColumn grid { column.field, caption, width, Qt::AlignCenter, !column.printedOnly, false };
        grid.readHidden = column.printedOnly;
        grid.kind = column.kind;
        result.push_back(grid);
    }
    return result;
}

// The pointer leads into entryFields, so it holds only while the descriptor lives and that list is
// unchanged; null means no such column.
const EntryField* SubrecordModule::entryField(const QString& column) const
{
    for (const EntryField& field : entryFields) {
        if (field.column.compare(column, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

QList<ToolCommand> SubrecordModule::toolBar() const
{
    // A module's own list replaces the standard bar whole, so canAdd, canEdit and due have no
    // effect on it here.
    if (!tools.isEmpty())
        return tools;
    using Kind = ToolCommand::Kind;
    QList<ToolCommand> bar;
    if (canAdd)
        bar.append({ Kind::Add, addButtonName, addButtonText, {} });
    if (canEdit)
        bar.append({ Kind::Edit, QStringLiteral("EditBtn"), QStringLiteral("修改"), {} });
    bar.append({ Kind::Delete, QStringLiteral("DeleteBtn"), QStringLiteral("删除"), {} });
    bar.append({ Kind::Separator, {}, {}, {} });
    bar.append({ Kind::Search, QStringLiteral("SearchBtn"), QStringLiteral("查找"), {} });
    bar.append({ Kind::Refresh, QStringLiteral("RefreshBtn"), QStringLiteral("刷新"), {} });
    bar.append({ Kind::Export, QStringLiteral("ExportBtn"), QStringLiteral("导出Excel"), {} });
    if (due)
        bar.append({ Kind::Due, due->buttonName, due->buttonText, due->hint });
    bar.append({ Kind::Separator, {}, {}, {} });
    bar.append({ Kind::Print, QStringLiteral("PrintBtn"), QStringLiteral("报表打印"), {} });
    bar.append({ Kind::Design, QStringLiteral("PrintEditBtn"), QStringLiteral("报表设计"), {} });
    bar.append({ Kind::Separator, {}, {}, {} });
    bar.append({ Kind::Close, QStringLiteral("CloseBtn"), QStringLiteral("关闭"), {} });
    return bar;
}

QString SubrecordModule::keyColumn() const
{
    return table + QStringLiteral(".id");
}

QString SubrecordModule::numberColumn() const
{
    return table + QStringLiteral(".BID");
}
