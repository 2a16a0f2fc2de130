#include "layout/LayoutReadiness.hpp"

namespace marlet::LayoutReadiness {

// Least body: layouts are not examined yet.
void logAtLaunch() {}

} // namespace marlet::LayoutReadiness
