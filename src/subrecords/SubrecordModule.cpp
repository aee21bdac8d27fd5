#include "subrecords/SubrecordModule.h"

#include "records/FieldCaptions.h"

QString SubrecordEntry::value(const QString& column) const
{
    for (const auto& [key, text] : values) {
        if (key.compare(column, Qt::CaseInsensitive) == 0)
            return text;
    }
    return {};
}

QString SubrecordModule::deleteQuestion(const QString& name) const
{
    return texts.deleteBefore + name + texts.deleteAfter;
}

std::vector<GridColumn> SubrecordModule::gridColumns(const FieldCaptions& captions) const
{
    std::vector<GridColumn> result;
    for (const ModuleColumn& column : columns) {
        QString caption = column.caption;
        if (!column.captionOf.isEmpty()) {
            QString custom = captions.caption(column.captionOf);
            if (!custom.isEmpty())
                caption = custom;
        }
        GridColumn grid { column.field, caption, column.width, Qt::AlignCenter, true, false };
        grid.kind = column.kind;
        result.push_back(grid);
    }
    return result;
}

const EntryField* SubrecordModule::entryField(const QString& column) const
{
    for (const EntryField& field : entryFields) {
        if (field.column.compare(column, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}
