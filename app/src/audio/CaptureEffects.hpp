#pragma once

#include "platform/runtime/Date.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace marlet {

// What audio capture tells the areas above it and asks of them: the start-latency marks of a press,
// the recognition worker's notices about a capture file, the settings microphone test, the focused
// field, the dictation pause and the meeting recorder. The live operations are wired in
// shell/CaptureEffects.cpp; a test gives its own. Marks and checks may be called on any thread.
struct CaptureEffects {
    std::function<void(platform::Date keyDown)> beginStartTiming;
    std::function<void(std::string_view mark, platform::Date at)> markStartTiming;
    std::function<bool()> focusedFieldIsSecure;
    std::function<bool()> dictationPaused;
    std::function<bool()> meetingRecording;
    std::function<void()> yieldMicrophoneTest;
    // The worker client: the key went up for that capture, its run is cancelled, the recording that
    // began with that file has ended.
    std::function<void(const std::string& capture)> keyReleased;
    std::function<void(const std::string& capture)> cancelSession;
    std::function<void(const std::string& firstPiece)> recordingHandedOver;

    static CaptureEffects live();
    // Every operation present, doing nothing and answering false.
    static CaptureEffects none();
};

} // namespace marlet
