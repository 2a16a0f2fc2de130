#pragma once

#include "delivery/DictationFocusRequest.hpp"
#include "delivery/DictationSubmitIntent.hpp"
#include "dictation/DictationContext.hpp"
#include "dictation/DictationTiming.hpp"

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

// How a dictation's status indicators end: back to idle, a result in the field, or a result that
// another surface (the screen reply) carries on.
enum class DictationVisualCompletion { idle, succeeded, continues };
std::string_view name(DictationVisualCompletion state);

// From a finished capture to exactly one completion: the capture is read, tail-cut and measured,
// one recognition route answers, the answer is screened and judged, and the transcript is routed to
// live typing, the screen command, the voice bridge or the ordinary delivery. Entered on the main
// thread; routes hop to their own queues and back.
namespace DictationPipeline {

using PracticeCallback = std::function<void(std::optional<std::string> transcript)>;
using Finish = std::function<void(DictationVisualCompletion state)>;
using Fields = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::filesystem::path recordingURL;
    std::shared_ptr<DictationTiming> timing;
    std::optional<DictationContext> context;
    // The frontmost application at the press, handed unchanged to the screen command.
    std::any replyTarget;
    // Only for the practice dictation: it gets the transcript instead of any delivery.
    PracticeCallback practiceCallback;
    bool isCommand = false;
    std::optional<DictationSubmitIntent> submitIntent;
    std::shared_ptr<DictationFocusRequest> focusRequest;
    // Cancelled with Escape: recognised for the recent-dictations list only.
    bool historyOnly = false;
    std::int64_t pressGeneration = 0;
    bool useCurrentGeneration = false;
    // Seconds recorded when the key came up while stopping the recorder waited for the main
    // thread: what was recorded after them is cut.
    std::optional<double> recordedSeconds;
    // Called exactly once, by the completion phase.
    Finish finish;
};

// Main thread.
void begin(Request request);

// The form fields of a dictation request to the local Whisper server.
Fields whisperFields(const std::optional<DictationContext>& context);

} // namespace DictationPipeline
} // namespace marlet
