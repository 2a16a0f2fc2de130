#include "ai/CodexRouteProbe.hpp"

namespace marlet::CodexRouteProbe {

// Least body: there is no Codex route to probe yet; the choice stays open.
void settleReasoningRouteOnce(platform::Defaults&) {}

} // namespace marlet::CodexRouteProbe
