#pragma once

#include "platform/foundation/Defaults.hpp"

#include <optional>
#include <string_view>

namespace marlet {

// The first run's milestones: Booleans in the standard defaults, false while missing, only ever set,
// never removed. The onboarding writes them; launch at login, the settings pages and the home page
// read single ones, so their keys live below every area.
namespace OnboardingMilestones {

inline constexpr std::string_view shownKey = "onboarding.firstRun.shown.v1";
inline constexpr std::string_view startedKey = "onboarding.firstRun.started.v1";
inline constexpr std::string_view completedKey = "onboarding.firstRun.completed.v1";
inline constexpr std::string_view voiceModelRequestedKey = "onboarding.voiceModel.requested.v1";
inline constexpr std::string_view downloadChoiceKey = "onboarding.voiceModel.downloadChoice.v1";
inline constexpr std::string_view accessibilityPromptedKey = "onboarding.accessibility.prompted.v1";

// A milestone as it reads: anything but a stored true is false.
bool isSet(const platform::Defaults& defaults, std::string_view key);

// The answer to the model download question: true to download now, false for later; none while the
// person was not asked, which anything but a stored Boolean also means.
std::optional<bool> storedDownloadChoice(const platform::Defaults& defaults);

} // namespace OnboardingMilestones
} // namespace marlet
