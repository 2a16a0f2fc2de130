#pragma once

#include <string_view>

namespace marlet {

namespace platform {
class Defaults;
}

// Whether screen recording is granted, and whether the system's one-time question was already asked,
// so that later requests lead the person to System Settings instead.
class ScreenRecordingAccess {
public:
    ScreenRecordingAccess() = delete;

    static constexpr std::string_view requestedKey = "screenRecordingRequested";
    // The meeting feature's key, read once to seed `requestedKey`.
    static constexpr std::string_view meetingConsentWarnedKey = "meetingConsentWarned";

    // Granted now, without asking anything.
    static bool preflight();
    static bool wasRequested();
    static bool wasRequested(platform::Defaults& defaults);
};

} // namespace marlet
