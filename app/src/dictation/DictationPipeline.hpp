#pragma once

#include "delivery/DictationFocusRequest.hpp"
#include "delivery/DictationSubmitIntent.hpp"
#include "dictation/DictationAppIdentity.hpp"
#include "dictation/DictationTiming.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace marlet {

// Recognises a finished capture and delivers its text. Main thread.
namespace DictationPipeline {

// Everything a release collected about one finished capture.
struct Request {
    std::filesystem::path file;
    double duration = 0;
    std::shared_ptr<DictationTiming> timing;
    std::optional<DictationAppIdentity> targetApp;
    bool isCommand = false;
    std::shared_ptr<DictationFocusRequest> focusRequest;
    std::optional<DictationSubmitIntent> releaseInfo;
    bool historyOnly = false;
    std::int64_t pressGeneration = 0;
    // Where the capture ends: the key-up plus the capture tail, in seconds from its start.
    std::optional<double> captureEndMark;
};

// The completion gets the end code: 0 nothing delivered, 1 delivered.
void begin(Request request, std::function<void(int endCode)> completion);

} // namespace DictationPipeline
} // namespace marlet
