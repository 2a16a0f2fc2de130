#include "presence/PresenceStyle.hpp"

#include "shell/AppState.hpp"

namespace marlet::PresenceStyle {

// Only the bar-icon presence exists yet.
void apply() {
    AppState::shared().installStatusItem();
}

} // namespace marlet::PresenceStyle
