#include "layout/LayoutMaps.hpp"

namespace marlet::LayoutMaps {

// Least body: key maps are not captured yet.
void captureAtLaunch() {}

} // namespace marlet::LayoutMaps
