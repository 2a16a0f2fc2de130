/*
 * Supplies capture operations without effect; each callback is filled because calling an empty
 * std::function throws, and the three checks answer false, so no secure field, pause or meeting is
 * reported.
 */
#include "audio/CaptureEffects.hpp"

namespace marlet {

CaptureEffects CaptureEffects::none() {
    return CaptureEffects{
        .beginStartTiming = [](platform::Date) {},
        .markStartTiming = [](std::string_view, platform::Date) {},
        .focusedFieldIsSecure = [] { return false; },
        .dictationPaused = [] { return false; },
        .meetingRecording = [] { return false; },
        .yieldMicrophoneTest = [] {},
        .keyReleased = [](const std::string&) {},
        .cancelSession = [](const std::string&) {},
        .recordingHandedOver = [](const std::string&) {},
    };
}

} // namespace marlet
