#include "layout/LayoutMaps.hpp"

namespace marlet::LayoutMaps {

// Key maps are not captured yet.
void captureAtLaunch() {}

} // namespace marlet::LayoutMaps
