#pragma once

#include "privacy/FieldClasses.h"

#include <vector>

namespace ClassifiableFields {

// Every field the administrator may class: the staff record's in catalogue order, then the
// columns of the linked tables' own modules, with their delivered classes.
const std::vector<ClassifiableField>& all();

} // namespace ClassifiableFields
