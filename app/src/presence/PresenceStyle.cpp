/*
 * Keeps the presence choice in the defaults and carries it out through DropPresence and the
 * registered hooks. select stores first because apply takes no style and reads the choice back
 * through effective. Setting hooks does not apply anything, so an apply that ran earlier has
 * skipped the empty ones.
 */
#include "presence/PresenceStyle.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Platform.hpp"
#include "presence/DropPresence.hpp"
#include "presence/LadderPresence.hpp"

#include <string>

namespace marlet::PresenceStyles {

PresenceStyle stored() {
    const auto raw = platform::Defaults::standard().string(key);
    return raw ? fromRawValue(*raw).value_or(PresenceStyle::drop) : PresenceStyle::drop;
}

PresenceStyle effective() {
    const auto style = stored();
    // Corner drops are left alone: with a hidden menu bar, a stored drop becomes barIcon, while
    // dropBottomLeft stays as it is.
    return style == PresenceStyle::drop && LadderPresence::isMenuBarAutoHidden() ? PresenceStyle::barIcon
                                                                                 : style;
}

namespace {
struct PresenceStyleHooks {
    Hooks hooks;
};
void callHook(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}
} // namespace

void setHooks(Hooks hooks) {
    platform::Platform::current().shared<PresenceStyleHooks>().hooks = std::move(hooks);
}

void select(PresenceStyle style) {
    (void)platform::Defaults::standard().set(key, rawValue(style));
    Log::write("presence: selected " + std::string(rawValue(style)));
    apply();
}

void apply() {
    const auto& hooks = platform::Platform::current().shared<PresenceStyleHooks>().hooks;
    const PresenceStyle style = effective();
    const auto placement = PresenceStyles::placement(style);
    if (!placement) {
        callHook(hooks.removeHoverZones);
        callHook(hooks.installStatusItem);
        DropPresence::shared().useStatusItem();
        return;
    }
    // The drop is placed before the status item is removed, so the old sign of presence goes last.
    DropPresence::shared().apply(*placement);
    if (hooks.installHoverZones) {
        hooks.installHoverZones(style);
    }
    callHook(hooks.removeStatusItem);
}

} // namespace marlet::PresenceStyles
