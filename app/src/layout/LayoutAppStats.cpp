#include "layout/LayoutAppStats.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

LayoutAppStats& LayoutAppStats::shared() {
    return platform::Platform::current().shared<LayoutAppStats>();
}

// Least body: the statistics per application are not counted yet, so nothing is pending.
void LayoutAppStats::flush() {}
void LayoutAppStats::noteSwitch() {}
void LayoutAppStats::noteConversion(const std::string&, const std::string&, const std::string&) {}

} // namespace marlet
