#pragma once

namespace marlet::PresenceStyle {

void apply();

} // namespace marlet::PresenceStyle
