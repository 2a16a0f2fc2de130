#include "meetings/MeetingAudioSource.hpp"

namespace marlet::MeetingAudioSource {

// Least body: which process plays audio is not watched yet, so no call application is found.
std::optional<int> findCallProcess() {
    return std::nullopt;
}

std::optional<std::string> callAppName() {
    return std::nullopt;
}

} // namespace marlet::MeetingAudioSource
