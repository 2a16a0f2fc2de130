/*
 * Gathers the text settings into one style and compares two environments, the fixed fields first
 * and the application's keyed values after.
 */
#include "platform/ui/Environment.hpp"

namespace marlet::platform::ui {

TextStyle Environment::textStyle() const {
    return TextStyle{font,
                     tracking,
                     lineSpacing,
                     lineLimit,
                     truncationMode,
                     multilineTextAlignment,
                     layoutDirection,
                     minimumScaleFactor};
}

bool Environment::operator==(const Environment& other) const {
    // The size check matters to the loop below: with equal counts, finding each key of this side
    // in the other proves that both hold the same keys.
    bool same = colorScheme == other.colorScheme && layoutDirection == other.layoutDirection &&
                font == other.font && foreground == other.foreground && accentColor == other.accentColor &&
                reduceMotion == other.reduceMotion && isEnabled == other.isEnabled &&
                lineLimit == other.lineLimit && truncationMode == other.truncationMode &&
                multilineTextAlignment == other.multilineTextAlignment && lineSpacing == other.lineSpacing &&
                tracking == other.tracking && minimumScaleFactor == other.minimumScaleFactor &&
                interfaceLanguage == other.interfaceLanguage && dismissAction == other.dismissAction &&
                values_.size() == other.values_.size();
    if (!same) {
        return false;
    }
    for (const auto& [type, entry] : values_) {
        auto found = other.values_.find(type);
        if (found == other.values_.end()) {
            return false;
        }
        const Entry& theirs = found->second;
        // One shared object is equal without a call. Otherwise this side's comparer reads both
        // values, which is sound because the key type fixes the value type; a null comparer means
        // unequal.
        if (entry.value != theirs.value &&
            !(entry.equal && entry.equal(entry.value.get(), theirs.value.get()))) {
            return false;
        }
    }
    return true;
}

} // namespace marlet::platform::ui
