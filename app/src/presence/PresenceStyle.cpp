#include "presence/PresenceStyle.hpp"

#include "platform/foundation/NotificationCenter.hpp"

namespace marlet::PresenceStyle {

// Least body: only the bar-icon presence exists yet.
void apply() {
    platform::NotificationCenter::defaultCenter().post(statusItemWantedNotification);
}

} // namespace marlet::PresenceStyle
