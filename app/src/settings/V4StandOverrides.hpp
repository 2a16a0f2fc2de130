#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// What the demo stand's environment fixes in the settings pages.
namespace V4StandOverrides {

// MARLET_STAND_MIC is present (any value): the microphone meter shows a fixed state and never
// captures.
bool standMic();
// The microphone name the stand shows: the value of MARLET_STAND_MIC.
std::optional<std::string> standMicName();
// The step the home and onboarding scenes are held on: MARLET_STAND_HOME_STEP, read only on a stand,
// as a whole decimal number with an optional sign; anything else is no step.
std::optional<std::int64_t> homeStep();
// That parse of a value.
std::optional<std::int64_t> parseHomeStep(std::string_view value);
// MARLET_STAND_PERMISSIONS is exactly "granted": the pages show the microphone and Accessibility
// allowed and Screen Recording not, without asking the system.
bool permissionsGranted();
// The statistics chart's starting metric: the value of MARLET_STAND_STATS_METRIC, unchecked.
std::optional<std::string> standStatsMetric();

} // namespace V4StandOverrides
} // namespace marlet
