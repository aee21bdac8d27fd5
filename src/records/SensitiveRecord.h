#pragma once

#include <QStringList>

class PersonnelRecord;
class RevealedValues;
class SensitiveView;

// The record form's values as the screen shows them: every sensitive value masked, unless
// this window revealed it, and kept as stored when the form is saved. An empty value is not
// masked: there is nothing to hide, and the clerk may fill it in.
namespace SensitiveRecord {
// Masks the record in place and returns the columns masked (also marked as kept).
QStringList mask(PersonnelRecord& record, const SensitiveView& view, const RevealedValues& revealed);
} // namespace SensitiveRecord
