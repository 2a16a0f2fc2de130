#pragma once

#include <optional>
#include <string>

namespace marlet {

// The one-minute load average, for the end of log lines about slow deliveries.
namespace SystemLoad {

std::optional<double> oneMinuteLoad();
// " load1=<two decimals>", or empty when the load is unavailable.
std::string load1Suffix();

} // namespace SystemLoad
} // namespace marlet
