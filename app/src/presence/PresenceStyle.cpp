#include "presence/PresenceStyle.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "presence/LadderPresence.hpp"

namespace marlet::PresenceStyles {

PresenceStyle stored() {
    const auto raw = platform::Defaults::standard().string(key);
    return raw ? fromRawValue(*raw).value_or(PresenceStyle::drop) : PresenceStyle::drop;
}

PresenceStyle effective() {
    const auto style = stored();
    return style == PresenceStyle::drop && LadderPresence::isMenuBarAutoHidden() ? PresenceStyle::barIcon
                                                                                 : style;
}

// Least body: only the bar-icon presence exists yet.
void apply() {
    platform::NotificationCenter::defaultCenter().post(statusItemWantedNotification);
}

} // namespace marlet::PresenceStyles
