#pragma once

#include <string_view>

namespace marlet::PresenceStyle {

// Posted (default center, main thread) when the chosen presence shows the status item.
inline constexpr std::string_view statusItemWantedNotification = "PresenceStyle.statusItemWanted";

void apply();

} // namespace marlet::PresenceStyle
