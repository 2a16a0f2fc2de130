#pragma once

#include <optional>
#include <string>

namespace marlet {

// What the demo stand's environment fixes in the settings pages.
namespace V4StandOverrides {

// MARLET_STAND_MIC is present (any value): the microphone meter shows a fixed state and never
// captures.
bool standMic();
// The microphone name the stand shows: the value of MARLET_STAND_MIC.
std::optional<std::string> standMicName();

} // namespace V4StandOverrides
} // namespace marlet
