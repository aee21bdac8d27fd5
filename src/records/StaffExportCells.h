#pragma once

#include "privacy/MaskPattern.h"
#include "sheet/SheetCell.h"

#include <optional>
#include <vector>

class SensitiveView;
class SheetRow;
class Statement;
struct FieldDef;

// How the staff export turns the columns of a read row into sheet cells. Each column's way is
// settled once (the kind of cell, the operator's mask), so that a plain value goes from the
// engine's bytes to the sheet without a QVariant or a QString; any other value takes the list
// export's own conversion (ListSheet::cell), so the cells are the same either way.
class StaffExportCells {
public:
    StaffExportCells(const std::vector<const FieldDef*>& fields, const SensitiveView& view);

    static SheetCell::Kind kindOf(const FieldDef& field);

    // The cells of the statement's current row, read from firstColumn on in the fields' order.
    void append(const Statement& rows, int firstColumn, SheetRow& row) const;

private:
    struct Column {
        SheetCell::Kind kind;
        std::optional<MaskPattern> mask;
    };
    void appendCell(const Statement& rows, int index, const Column& column, SheetRow& row) const;

    std::vector<Column> m_columns;
};
