#pragma once

#include <string>

namespace marlet::StatsDuration {

// A short hours-and-minutes text from the interface strings: "< 1 min" for a moment, "12 min",
// "1 h 30 min", "2 h". Zero, negative and non-finite seconds read as 0 minutes.
std::string compact(double seconds);

} // namespace marlet::StatsDuration
