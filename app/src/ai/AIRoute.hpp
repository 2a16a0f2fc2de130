#pragma once

namespace marlet::AIRoute {

// Whether the stored route has what it needs (its own backend address or a key).
bool isConfigured();

} // namespace marlet::AIRoute
