#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// How a sensitive value is shown to someone who may not see it in full. The patterns are
// delivered; which field uses which is set in the field classes.
enum class MaskPattern {
    IdNumber, // first 6 and last 4 characters: 110105********0021
    Phone, // first 3 and last 4: 138****5678
    Account, // last 4 only
    Amount, // ***
    Address, // up to the district or county
    Hidden, // ***
};

namespace MaskPatterns {

// Every pattern, in the order the settings list offers them.
const std::vector<MaskPattern>& all();
// The code stored in the field classes ("id", "phone", ...) and back; nothing for an unknown code.
QString code(MaskPattern pattern);
std::optional<MaskPattern> fromCode(const QString& code);
// What the settings list shows for the pattern.
QString caption(MaskPattern pattern);

// The masked text; an empty or blank value stays empty (there is nothing to hide).
QString apply(MaskPattern pattern, const QString& value);
// The same for a stored value of any kind; a null stays null.
QVariant apply(MaskPattern pattern, const QVariant& value);

} // namespace MaskPatterns
