/*
 * Reads and writes the two quick action settings and decides which notice, if any, holds back a
 * new cloud action.
 */
#include "quick/QuickActions.hpp"

#include "common/Localization.hpp"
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
    // The setting is stored first, so a probe scheduled from now on is refused; `cancel` then
    // drops the one already waiting or reading.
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

std::optional<BusyNotice> busyNotice(bool resultWindowShowsResult,
                                     std::optional<ScreenReplyActivity::Owner> activityOwner,
                                     bool screenReplyGenerating) {
    // Tested first, so when a result is open while a screen reply is being generated, the notice
    // is about the result.
    if (resultWindowShowsResult) {
        return BusyNotice{TableText{"quickActions.busy.reply", "Сначала закройте ответ"},
                          TableText{"quickActions.busy.reply.detail", "В нём могут быть ваши правки"}};
    }
    // Either sign is enough. An empty owner equals no owner, so the flag then decides alone; an
    // activity of another owner does not block.
    if (activityOwner == ScreenReplyActivity::Owner::screenReply() || screenReplyGenerating) {
        return BusyNotice{TableText{"quickActions.busy.command", "Ещё готовлю ответ на команду"},
                          TableText{"quickActions.busy.command.detail", "Дождитесь его или отмените"}};
    }
    return std::nullopt;
}

} // namespace marlet::QuickActions
