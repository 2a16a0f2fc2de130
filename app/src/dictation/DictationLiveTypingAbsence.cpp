/*
 * Explains in one short code why live typing produced nothing. `availability` picks the reason
 * before a session opens and `afterSession` once it has ended; `logLine` then writes either one
 * through `Reason::logValue`, which builds the cases with a payload by hand and looks the others
 * up in a table.
 */
#include "dictation/DictationLiveTypingAbsence.hpp"

#include "platform/foundation/RawValues.hpp"

#include <algorithm>

namespace marlet::DictationLiveTypingAbsence {
namespace {

using enum Reason::Case;

// Holds the cases that `logValue` does not handle itself. A new case without a payload needs a row
// here and a larger size.
constexpr platform::RawValues<Reason::Case, 11> plainValues{{{
    {whisperEngine, "whisper-engine"},
    {streamingOff, "streaming-off"},
    {modelNotReady, "model-not-ready"},
    {languageUnsupported, "language-unsupported"},
    {noModel, "no-model"},
    {liveTypingOff, "live-typing-off"},
    {workerUnavailable, "worker-unavailable"},
    {notEligible, "not-eligible"},
    {workerLost, "worker-lost"},
    {targetPending, "target:pending"},
    {noStableTarget, "no-stable-target"},
}}};

constexpr std::size_t longestTargetReason = 48;

// A reason short and plain enough to go into the log as it is.
bool qualifies(std::string_view reason) {
    // Capitals and spaces are refused too: "no-field:web" passes, while "No field" is logged as
    // "target:other".
    return !reason.empty() && reason.size() <= longestTargetReason && std::ranges::all_of(reason, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ':' || c == '-';
    });
}

} // namespace

std::string Reason::logValue() const {
    switch (case_) {
    case Case::workerBusy:
        // `std::get` throws when the payload is of another type, so the payload cases have to be
        // built by their static makers, not from the bare case.
        return "worker-busy:" + std::string(std::get<DictationWorkerBusy>(payload_).rawValue());
    case Case::target: {
        const auto& reason = std::get<std::string>(payload_);
        return "target:" + (qualifies(reason) ? reason : std::string("other"));
    }
    case Case::armedNothingTyped:
        return std::get<bool>(payload_) ? "armed-nothing-typed:hypothesis"
                                        : "armed-nothing-typed:no-hypothesis";
    default:
        return std::string(plainValues.rawValue(case_));
    }
}

std::string logLine(const Reason& reason) {
    return "Dictation live typing: none reason=" + reason.logValue();
}

std::optional<Reason> availability(bool nativeEngineSelected, bool streamingOn, bool modelReady,
                                   bool modelPresent, bool languageSupported) {
    // The order decides which cause is reported: with no model and streaming off, the answer is
    // `noModel`.
    if (!modelPresent) {
        return noModel;
    }
    if (!nativeEngineSelected) {
        return whisperEngine;
    }
    if (!streamingOn) {
        return streamingOff;
    }
    if (!modelReady) {
        return modelNotReady;
    }
    if (!languageSupported) {
        return languageUnsupported;
    }
    return std::nullopt;
}

std::optional<Reason> afterSession(bool receiptPresent, bool textTyped, bool hypothesisSeen, bool targetFound,
                                   const std::optional<std::string>& targetReason) {
    // With a receipt the target arguments are ignored; only the typed text and the hypothesis
    // count.
    if (receiptPresent) {
        return textTyped ? std::nullopt : std::optional(Reason::armedNothingTyped(hypothesisSeen));
    }
    if (!targetFound || !targetReason) {
        return noStableTarget;
    }
    if (*targetReason == "pending") {
        return targetPending;
    }
    return Reason::target(*targetReason);
}

} // namespace marlet::DictationLiveTypingAbsence
