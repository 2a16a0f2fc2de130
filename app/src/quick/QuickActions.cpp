#include "quick/QuickActions.hpp"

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

} // namespace marlet::QuickActions
