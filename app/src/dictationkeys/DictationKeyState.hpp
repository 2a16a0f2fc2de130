#pragma once

#include "audio/DictationDeliveryHook.hpp"
#include "delivery/DictationFocusRequest.hpp"
#include "dictation/DictationContext.hpp"
#include "dictationkeys/DictationKeyboardScope.hpp"
#include "dictationkeys/DictationPressGesture.hpp"
#include "screenreply/ReplyTarget.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

namespace platform {
class WorkItem;
}

// The state of one dictation from its press to its hand-over, shared by the press and the release
// of the dictation and command keys. Main thread.
struct DictationKeyState {
    static constexpr double minimumRecordingSeconds = 0.3;
    static constexpr double captureTailSeconds = 0.12;

    bool isDictationRecording = false;
    bool isCommandRecording = false;
    bool recordingToggleMode = false;
    std::optional<DictationContext> recordingTargetApp;
    std::optional<ReplyTarget> recordingReplyTarget;
    DictationPressGesture gesture;
    DictationKeyboardScope keyboardScope;
    std::optional<std::filesystem::path> gestureCaptureURL;
    std::shared_ptr<DictationFocusRequest> focusRequest;
    std::optional<std::string> activityToken;
    // The release's.
    std::shared_ptr<platform::WorkItem> pendingCaptureTail;
    std::vector<std::shared_ptr<DictationDeliveryHook>> deliveryHooks;
    std::optional<double> captureEndMark;

    static DictationKeyState& current();
};

} // namespace marlet
