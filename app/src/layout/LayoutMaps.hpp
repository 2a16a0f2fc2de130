#pragma once

namespace marlet::LayoutMaps {

// Captures the key maps of the system layouts.
void captureAtLaunch();

} // namespace marlet::LayoutMaps
