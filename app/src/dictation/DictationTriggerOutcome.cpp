/*
 * Turns the outcome of a key press into the wording used in the log, looking refusal reasons up in
 * a fixed table.
 */
#include "dictation/DictationTriggerOutcome.hpp"

#include "platform/foundation/RawValues.hpp"

namespace marlet {
namespace {

using enum DictationTriggerOutcome::Reason;

// The count equals the number of Reason values, so a new reason needs a row and a higher count.
// Some texts differ from their identifiers, such as "microphone-refused" for microphone.
constexpr platform::RawValues<DictationTriggerOutcome::Reason, 12> reasons{{{
    {alreadyRecording, "already-recording"},
    {storageLow, "storage-low"},
    {runtimePeer, "another-marlet-runtime"},
    {onboarding, "onboarding"},
    {modelNotReady, "model-not-ready"},
    {paused, "paused"},
    {passwordField, "password-field"},
    {microphone, "microphone-refused"},
    {otherModifiers, "other-modifiers"},
    {gesture, "gesture"},
    {mainBusy, "main-thread-busy"},
    {unexplained, "unexplained"},
}}};

} // namespace

std::string_view DictationTriggerOutcome::rawValue(Reason reason) {
    return reasons.rawValue(reason);
}

std::string DictationTriggerOutcome::description() const {
    switch (kind) {
    case Kind::started:
        return "started";
    case Kind::onboardingTrial:
        return "started onboarding trial";
    case Kind::refused:
        break;
    }
    // A refusal with mainBusy reads "not started: main-thread-busy"; for the other kinds the
    // reason is not read here.
    return "not started: " + std::string(rawValue(reason));
}

} // namespace marlet
