#include "accessibility/AXRecheckBudget.hpp"

#include <algorithm>

namespace marlet {

bool AXRecheckBudget::allow(double now) {
    std::erase_if(sent, [now](double at) { return now - at >= hour; });
    if (!sent.empty() &&
        (sent.size() >= static_cast<std::size_t>(perHour) || now - sent.back() < minimumInterval)) {
        return false;
    }
    sent.push_back(now);
    return true;
}

std::string AXRecheckBudget::overBudget() {
    return "over its budget (" + std::to_string(static_cast<int>(1 / minimumInterval)) + " per second, " +
           std::to_string(perHour) + " per hour)";
}

} // namespace marlet
