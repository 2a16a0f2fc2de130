#pragma once

#include <string>

namespace marlet::MeetingPreflight {

// The readiness report of meeting recording, beginning "=== meeting recording readiness ===".
std::string report();

} // namespace marlet::MeetingPreflight
