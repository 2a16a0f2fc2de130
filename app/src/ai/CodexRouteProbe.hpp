#pragma once

#include "platform/foundation/Defaults.hpp"

namespace marlet::CodexRouteProbe {

// Chooses the screen-reply reasoning route once, when none was ever stored.
void settleReasoningRouteOnce(platform::Defaults& defaults);

} // namespace marlet::CodexRouteProbe
