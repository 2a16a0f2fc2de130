#pragma once

#include "common/OnboardingMilestones.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"
#include "tests/support/ReadBack.hpp"

#include <filesystem>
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

// For a copy of the app started as its own process in `home`: its settings file there, written
// before it starts (the stand-in desktop of a new process starts with both permissions granted).
inline void finishFirstRunOfInstalledApp(const std::filesystem::path& home) {
    const std::filesystem::path file = home / "Library/Preferences/com.marlet.json";
    std::filesystem::create_directories(file.parent_path());
    platform::Json settings = platform::Json::object();
    if (auto text = readBack(file)) {
        settings = platform::parseJson(*text).value_or(platform::Json::object());
    }
    for (std::string_view key : {OnboardingMilestones::shownKey, OnboardingMilestones::startedKey,
                                 OnboardingMilestones::completedKey}) {
        settings[std::string(key)] = true;
    }
    (void)platform::Files::writeAtomically(file, platform::dumpJson(settings));
}
inline void finishFirstRunOfInstalledApp() {
    finishFirstRunOfInstalledApp(platform::Files::home());
}

} // namespace marlet::testing
