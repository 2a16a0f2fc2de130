#include "ai/CodexRouteProbe.hpp"

namespace marlet::CodexRouteProbe {

// There is no Codex route to probe yet; the choice stays open.
void settleReasoningRouteOnce(platform::Defaults&) {}

} // namespace marlet::CodexRouteProbe
