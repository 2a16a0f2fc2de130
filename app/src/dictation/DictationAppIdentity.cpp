/*
 * Reads the frontmost application at the call. A missing bundle identifier becomes an empty
 * string, and a missing name falls back to the identifier, then "?".
 */
#include "dictation/DictationAppIdentity.hpp"

#include "platform/desktop/Desktop.hpp"

namespace marlet {

std::optional<DictationAppIdentity> DictationAppIdentity::frontmost() {
    auto app = platform::Desktop::current().workspace().frontmostApplication();
    if (!app) {
        return std::nullopt;
    }
    return DictationAppIdentity{app->bundleIdentifier.value_or(""),
                                app->localizedName.value_or(app->bundleIdentifier.value_or("?"))};
}

} // namespace marlet
