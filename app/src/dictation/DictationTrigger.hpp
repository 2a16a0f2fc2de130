#pragma once

#include "dictation/DictationInputMode.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <string>

namespace marlet {

// One press of the dictation or command key, as the key handling logs it with its outcome.
struct DictationTriggerPress {
    enum class Route { dictationKey, dictationChord, commandKey, commandChord };

    Route route = Route::dictationKey;
    DictationInputMode mode = DictationInputMode::hold;
    std::int64_t keyCode = 0;
    std::uint64_t flags = 0;
    platform::Date arrivedAt;

    static DictationTriggerPress make(const platform::Event& event, Route route, DictationInputMode mode,
                                      platform::Date arrival);
};

// What became of a press.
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

    static DictationTriggerOutcome refused(Reason reason) { return {Kind::refused, reason}; }
};

// The record of the input around dictation presses: the key, click and scroll input seen, for the
// timing fields of later presses and the input seen while the dictation key is held.
namespace DictationTrigger {

void noteInput(platform::EventType type, std::int64_t keyCode, platform::Date arrival);
// Removes the key's hold record; the input seen while it was held, for the log.
std::string describeHold(std::int64_t keyCode, platform::Date at);
void recordPress(const DictationTriggerPress& press, DictationTriggerOutcome outcome);

} // namespace DictationTrigger
} // namespace marlet
