#include "quick/QuickActions.hpp"

#include "common/Log.hpp"
#include "common/MarletRuntimeSafety.hpp"
#include "platform/foundation/Defaults.hpp"
#include "quick/QuickActionsController.hpp"

namespace marlet::QuickActions {

bool isEnabled() {
    return MarletRuntimeSafety::isQuickActionsSmoke() ||
           platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

void setEnabled(bool enabled) {
    (void)platform::Defaults::standard().set(enabledKey, enabled);
    if (!enabled) {
        QuickActionsController::shared().cancel();
    }
}

bool isCloudEnabled() {
    return platform::Defaults::standard().boolValue(cloudEnabledKey).value_or(true);
}

void setCloudEnabled(bool enabled) {
    (void)platform::Defaults::standard().set(cloudEnabledKey, enabled);
    Log::write(enabled ? "Quick Actions: cloud actions on - selected text will go to the Marlet server"
                       : "Quick Actions: cloud actions off - everything stays on the Mac");
}

} // namespace marlet::QuickActions
