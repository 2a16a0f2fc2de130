/*
 * Builds a dialog's result from the chosen answer and the edited values, storing the
 * don't-ask-again setting on the way.
 */
#include "design/MarletDialogResult.hpp"

#include "common/SettingsWriteLog.hpp"

namespace marlet {

MarletDialogResult MarletDialogResult::make(const MarletDialogSpecification& dialog, std::string action,
                                            const MarletDialogValues& values, platform::Defaults& defaults) {
    bool suppressed = false;
    if (values.suppressed && (dialog.suppressionTitle || dialog.suppression)) {
        // A box with only a title has no key, so its tick reaches the result without being stored.
        if (dialog.suppression && dialog.suppression->confirming.contains(action)) {
            const std::string& key = dialog.suppression->key;
            SettingsWriteLog::write("dialog", key, defaults.set(key, true));
        }
        suppressed = true;
    }
    return {std::move(action), values.text, values.choice, suppressed};
}

} // namespace marlet
