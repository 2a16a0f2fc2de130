#include "design/MarletDialogResult.hpp"

#include "common/Log.hpp"

namespace marlet {

MarletDialogResult MarletDialogResult::make(const MarletDialogSpecification& specification,
                                            std::string action, const MarletDialogValues& values,
                                            platform::Defaults& defaults) {
    bool suppressed = false;
    if (values.suppressed && (specification.suppressionTitle || specification.suppression)) {
        if (specification.suppression && specification.suppression->confirming.contains(action)) {
            const std::string& key = specification.suppression->key;
            if (auto stored = defaults.set(key, true); !stored) {
                Log::write("dialog: could not store " + key + ": " + stored.error().message());
            }
        }
        suppressed = true;
    }
    return {std::move(action), values.text, values.choice, suppressed};
}

} // namespace marlet
