#pragma once

#include "meetings/store/MeetingStore.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::MeetingParticipants {

// A recording reads the call window at these seconds after its start.
inline constexpr std::array<double, 2> snapshotDelays = {20, 90};
inline constexpr std::size_t minNameLength = 2;
inline constexpr std::size_t maxNameLength = 40;
inline constexpr std::size_t maxNameWords = 3;

// The fragments of call window titles that pick the call window.
const std::vector<std::string>& snapshotList();
// Reads the names in the call window of the call application and adds them to the meeting's
// candidates; the work finishes asynchronously.
void collect(const MeetingStore::Folder& folder);
// The participant names found in a call window's recognized text, in order of first appearance.
std::vector<std::string> names(std::string_view text);
// One line split at the separators call windows put between names.
std::vector<std::string> lineParts(std::string_view line);
// The name a part holds, or none when it is a control, a self entry or not a name.
std::optional<std::string> cleanName(std::string_view part);

} // namespace marlet::MeetingParticipants
