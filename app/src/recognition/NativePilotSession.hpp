#pragma once

#include "delivery/NativeLiveTypingReceipt.hpp"
#include "dictation/DictationWorkerBusy.hpp"
#include "dictation/ModelChoice.hpp"
#include "platform/runtime/AwaitedAnswer.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

// What a dictation final hands back: the recognised text, none when the session failed or was
// cancelled, and always the session's live-typing receipt, so the caller can settle live typing.
struct NativePilotCompletion {
    std::optional<std::string> text;
    std::shared_ptr<NativeLiveTypingReceipt> liveTyping;
};

// One recognition session of the worker: a dictation streamed from its key press, or a whole-file
// pass over a saved recording.
struct NativePilotSession {
    std::string id;
    std::filesystem::path url;
    std::optional<std::string> language; // none: automatic ("auto" on the wire)
    // The PCM byte count and lower-case SHA-256 sent in `finish`.
    std::optional<std::int64_t> bytes;
    std::optional<std::string> sha256;
    std::int64_t lastPartialBytes = 0;
    std::int64_t lastBoundaryBytes = 0;
    std::string lastPartialText; // cleaned of recognizer markers
    bool acceptsPartials = true;
    // The final must not be asked again of a fresh worker.
    bool repeated = false;
    // `start` and `finish` still have to be written once the worker is ready.
    bool awaitingRestart = false;
    bool secondOpinion = false;
    std::shared_ptr<NativeLiveTypingReceipt> liveTyping;
    bool demonstration = false;
    std::optional<ASREngine> dictationEngine;
    double startedAt = 0; // seconds of uptime
    std::optional<double> firstHypothesisAt;
    // Set by `finish`; called once. Its presence means a final is awaited.
    std::function<void(NativePilotCompletion)> completion;
    // What the session awaits of the worker until it closes: the hypotheses of the audio as it is
    // captured, in real time, then its final.
    std::optional<platform::AwaitedAnswer> awaited;
    std::optional<std::string> audio; // the whole WAV given at `finish`
    bool savedFile = false;
    bool deferredTarget = false;

    // What a dictation that finds this session open is told holds the worker.
    DictationWorkerBusy busyKind() const {
        return DictationWorkerBusy::current(completion != nullptr, savedFile, secondOpinion);
    }
};

} // namespace marlet
