#pragma once

#include <string>

namespace marlet::LayoutReadiness {

// Logs the enabled layouts and whether layout correction can work.
void logAtLaunch();
// The layout switching readiness report that "--layout-preflight" prints.
std::string preflightReport();

} // namespace marlet::LayoutReadiness
