#include "ai/CodexRouteProbe.hpp"

namespace marlet::CodexRouteProbe {

// Least body: there is no Codex route to probe yet; the choice stays open.
void settleReasoningRouteOnce(platform::Defaults&) {}

// Least body: the route line and its deduplication come with the Codex sign-in probe.
void logRoute(std::string_view, std::string_view) {}

} // namespace marlet::CodexRouteProbe
