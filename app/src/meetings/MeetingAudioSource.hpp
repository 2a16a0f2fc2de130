#pragma once

#include <optional>
#include <string>

namespace marlet::MeetingAudioSource {

// The process of the call application that plays audio now, if any.
std::optional<int> findCallProcess();
// The name of the call application that plays audio now, if any.
std::optional<std::string> callAppName();

} // namespace marlet::MeetingAudioSource
