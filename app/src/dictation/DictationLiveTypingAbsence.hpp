#pragma once

#include "dictation/DictationWorkerBusy.hpp"

#include <optional>
#include <string>
#include <variant>

namespace marlet {

// Why live typing did not run for a dictation, as the worker client settles and logs it.
namespace DictationLiveTypingAbsence {

class Reason {
public:
    enum class Case {
        workerBusy,
        target,
        armedNothingTyped,
        whisperEngine,
        streamingOff,
        modelNotReady,
        languageUnsupported,
        noModel,
        liveTypingOff,
        workerUnavailable,
        notEligible,
        workerLost,
        targetPending,
        noStableTarget,
    };

    // A case without a payload.
    Reason(Case kind) : case_(kind) {}
    static Reason workerBusy(DictationWorkerBusy busy) { return Reason(Case::workerBusy, busy); }
    // The target finder's reason.
    static Reason target(std::string reason) { return Reason(Case::target, std::move(reason)); }
    static Reason armedNothingTyped(bool hypothesisArrived) {
        return Reason(Case::armedNothingTyped, hypothesisArrived);
    }

    Case kind() const { return case_; }
    // "worker-busy:<busy>", "target:<reason>" (or "target:other" for a reason that does not
    // qualify), "armed-nothing-typed:hypothesis" and so on.
    std::string logValue() const;
    bool operator==(const Reason&) const = default;

private:
    using Payload = std::variant<std::monostate, DictationWorkerBusy, std::string, bool>;
    Reason(Case kind, Payload payload) : case_(kind), payload_(std::move(payload)) {}

    Case case_;
    Payload payload_;
};

// "Dictation live typing: none reason=<log value>".
std::string logLine(const Reason& reason);
// Why a press opens no live-typing session, the first cause that holds; none when live typing may run.
std::optional<Reason> availability(bool nativeEngineSelected, bool streamingOn, bool modelReady,
                                   bool modelPresent, bool languageSupported);
// Why a finished session typed nothing; none when it typed.
std::optional<Reason> afterSession(bool receiptPresent, bool textTyped, bool hypothesisSeen, bool targetFound,
                                   const std::optional<std::string>& targetReason);

} // namespace DictationLiveTypingAbsence
} // namespace marlet
