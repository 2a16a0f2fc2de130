#include "meetings/MeetingParticipants.hpp"

namespace marlet::MeetingParticipants {

// Least body: participants are not collected yet, so nothing is looked for and no name is found.
std::vector<std::string> snapshotList() {
    return {};
}
std::vector<std::string> candidateNames(std::string_view) {
    return {};
}

} // namespace marlet::MeetingParticipants
