#pragma once

#include "platform/foundation/Defaults.hpp"

#include <string_view>

namespace marlet::OnboardingContract {

inline constexpr std::string_view shownKey = "onboarding.firstRun.shown.v1";
inline constexpr std::string_view startedKey = "onboarding.firstRun.started.v1";
inline constexpr std::string_view completedKey = "onboarding.firstRun.completed.v1";

// A first launch, or a first run that never got shown.
bool isFirstRunPending(const platform::Defaults& defaults);

} // namespace marlet::OnboardingContract
