#pragma once

#include <optional>

namespace marlet::MeetingAudioSource {

// The process of the call application that plays audio now, if any.
std::optional<int> findCallProcess();

} // namespace marlet::MeetingAudioSource
