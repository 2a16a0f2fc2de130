#pragma once

#include "common/OnboardingMilestones.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"

#include <string_view>

namespace marlet::testing {

// A first run that is over, with the microphone and accessibility granted, so that a launch after it
// starts without the tour: every launch in the tests but the onboarding's own writes it first.
inline void finishFirstRun(platform::Defaults& defaults) {
    for (std::string_view key : {OnboardingMilestones::shownKey, OnboardingMilestones::startedKey,
                                 OnboardingMilestones::completedKey}) {
        (void)defaults.set(key, true);
    }
}

// In process: the app's settings and the stand-in desktop's permissions.
inline void finishFirstRun() {
    finishFirstRun(platform::Defaults::standard());
    auto& permissions = platform::Desktop::current().permissions();
    permissions.setAccessibilityTrusted(true);
    permissions.setMicrophoneStatus(platform::Permissions::MicrophoneStatus::authorized);
}

// For a copy of the app started as its own process in the test's home: its settings domain there
// (the stand-in desktop of a new process starts with both permissions granted).
inline void finishFirstRunOfInstalledApp() {
    auto settings = platform::Defaults::suite("com.marlet");
    finishFirstRun(*settings);
}

} // namespace marlet::testing
