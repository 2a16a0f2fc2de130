#include "meetings/MeetingPreflight.hpp"

namespace marlet::MeetingPreflight {

// Least body: meeting recording is not built yet, so the report has no rows to check.
std::string report() {
    return "=== meeting recording readiness ===";
}

} // namespace marlet::MeetingPreflight
