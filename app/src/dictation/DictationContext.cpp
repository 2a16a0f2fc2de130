/*
 * Reads the frontmost application at the moment of the call, so a later call may name another one.
 * The process number keeps running applications without a bundle identifier apart.
 */
#include "dictation/DictationContext.hpp"

#include "common/Localization.hpp"
#include "platform/desktop/Desktop.hpp"

namespace marlet {

std::optional<DictationContext> DictationContext::frontmost() {
    auto app = platform::Desktop::current().workspace().frontmostApplication();
    if (!app) {
        return std::nullopt;
    }
    return DictationContext{
        app->bundleIdentifier.value_or("pid." + std::to_string(app->pid)),
        app->localizedName.value_or(Localization::string("learn.app.unknown", "Приложение"))};
}

} // namespace marlet
