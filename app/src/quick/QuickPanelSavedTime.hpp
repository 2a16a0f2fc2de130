#pragma once

#include "platform/runtime/Date.hpp"

#include <optional>
#include <string>

namespace marlet::QuickPanelSavedTime {

// The panel's line of the time saved this month, rounded to whole minutes; empty when the month
// has no saved time.
std::string text(std::optional<double> savedSeconds, const std::string& monthName);
// The line for the month of `date`, from its statistics, with the month named in the interface language.
std::string text(platform::Date date);

} // namespace marlet::QuickPanelSavedTime
