#pragma once

namespace marlet::LayoutReadiness {

// Logs the enabled layouts and whether layout correction can work.
void logAtLaunch();

} // namespace marlet::LayoutReadiness
