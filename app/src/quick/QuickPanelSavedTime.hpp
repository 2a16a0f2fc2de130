#pragma once

#include <optional>
#include <string>

namespace marlet::QuickPanelSavedTime {

// The panel's line of the time saved this month, rounded to whole minutes; empty when the month
// has no saved time.
std::string text(std::optional<double> savedSeconds, const std::string& monthName);

} // namespace marlet::QuickPanelSavedTime
