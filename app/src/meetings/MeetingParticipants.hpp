#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marlet::MeetingParticipants {

// What the call-window snapshot is given to look for.
std::vector<std::string> snapshotList();
// The participant names found in a call window's recognized text.
std::vector<std::string> candidateNames(std::string_view text);

} // namespace marlet::MeetingParticipants
