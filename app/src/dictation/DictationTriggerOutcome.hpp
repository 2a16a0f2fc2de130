#pragma once

#include <string>
#include <string_view>

namespace marlet {

// What became of a press of the dictation or command key, as the key handlers decided it.
struct DictationTriggerOutcome {
    enum class Kind { refused, started, onboardingTrial };
    enum class Reason {
        alreadyRecording,
        storageLow,
        runtimePeer,
        onboarding,
        modelNotReady,
        paused,
        passwordField,
        microphone,
        otherModifiers,
        gesture,
        mainBusy,
        unexplained,
    };

    Kind kind = Kind::started;
    Reason reason = Reason::unexplained; // for `refused`

    static DictationTriggerOutcome started() { return {Kind::started}; }
    static DictationTriggerOutcome onboardingTrial() { return {Kind::onboardingTrial}; }
    static DictationTriggerOutcome refused(Reason reason) { return {Kind::refused, reason}; }

    // A recording started, in the app or in the onboarding's practice.
    bool didStart() const { return kind != Kind::refused; }
    // "already-recording", "main-thread-busy", ...
    static std::string_view rawValue(Reason reason);
    // "started", "started onboarding trial" or "not started: <reason>".
    std::string description() const;
    bool operator==(const DictationTriggerOutcome&) const = default;
};

} // namespace marlet
