#include "layout/LayoutReadiness.hpp"

namespace marlet::LayoutReadiness {

// Least body: layouts are not examined yet, so there is nothing to log or report.
void logAtLaunch() {}
std::string preflightReport() {
    return {};
}

} // namespace marlet::LayoutReadiness
