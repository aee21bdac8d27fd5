/*
 * Masks the before and after values of a history entry in place, by the mask the view applies to
 * output.
 */
#include "privacy/SensitiveHistory.h"

#include "history/ChangeHistory.h"
#include "privacy/SensitiveView.h"

namespace {

void maskValue(ChangeField::Value& value, MaskPattern mask)
{
    if (value.kind == ChangeField::Kind::Text || value.kind == ChangeField::Kind::Integer
        || value.kind == ChangeField::Kind::Real) {
        // A masked number holds stars, so its kind must become Text; kinds other than these three
        // pass unchanged.
        value.kind = ChangeField::Kind::Text;
        value.text = MaskPatterns::apply(mask, value.text);
    }
}

} // namespace

void SensitiveHistory::mask(ChangeEntry& entry, const SensitiveView& view)
{
    for (ChangeField& field : entry.fields) {
        std::optional<MaskPattern> mask = view.outputMask(entry.table, field.column);
        if (!mask)
            continue;
        maskValue(field.before, *mask);
        maskValue(field.after, *mask);
    }
}
