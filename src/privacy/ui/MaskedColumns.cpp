/*
 * Puts the current operator's masks on grid columns, with a stricter fallback when the database
 * fails.
 */
#include "privacy/ui/MaskedColumns.h"
#include "subrecords/ClassifiableFields.h"

#include "db/DbError.h"
#include "privacy/RevealedValues.h"
#include "privacy/ui/CurrentView.h"

std::vector<GridColumn> maskedColumns(
    std::vector<GridColumn> columns, const QString& defaultTable, std::shared_ptr<const RevealedValues> revealed)
{
    try {
        currentSensitiveView().maskColumns(columns, defaultTable, std::move(revealed));
    } catch (const DbError&) {
        // No revealed set is passed on, so screen and output are both masked.
        SensitiveView(FieldClasses::delivered(ClassifiableFields::all()), false).maskColumns(columns, defaultTable);
    }
    return columns;
}
