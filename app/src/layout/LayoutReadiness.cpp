#include "layout/LayoutReadiness.hpp"

namespace marlet::LayoutReadiness {

// Layouts are not examined yet.
void logAtLaunch() {}

} // namespace marlet::LayoutReadiness
