#pragma once

#include "grid/GridColumn.h"

#include <QString>
#include <memory>
#include <vector>

class RevealedValues;

// The columns with the logged-in operator's masks on their sensitive values. When the classes
// or the right cannot be read the delivered classes mask, as for an operator without the right.
std::vector<GridColumn> maskedColumns(
    std::vector<GridColumn> columns, const QString& defaultTable, std::shared_ptr<const RevealedValues> revealed = {});
