#pragma once

#include "platform/foundation/Defaults.hpp"

#include <string_view>

namespace marlet::CodexRouteProbe {

// Chooses the screen-reply reasoning route once, when none was ever stored.
void settleReasoningRouteOnce(platform::Defaults& defaults);
// The route log line, written only when it differs from the last one.
void logRoute(std::string_view route, std::string_view reason);

} // namespace marlet::CodexRouteProbe
