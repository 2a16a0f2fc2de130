/*
 * Turns routed keyboard events into starts, stops and gesture updates of a dictation or command
 * recording. `handleSteps` hands the router one function per step; each looks at the event and
 * answers whether the next step sees it. Modifier keys in hold mode, Return and Escape take times
 * and press details from the event at once, then post the start or stop to the main queue. Toggle
 * gestures and released chords call their handlers directly. Hotkeys, mode and recording state are
 * read afresh for every event, since a posted start or stop may have changed them since the last
 * one.
 */
#include "dictationkeys/DictationKeyRouting.hpp"

#include "audio/Recorder.hpp"
#include "delivery/DictationSubmitIntent.hpp"
#include "dictation/DictationEscapeCancel.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/DictationStartTiming.hpp"
#include "dictation/DictationTiming.hpp"
#include "dictation/DictationTrigger.hpp"
#include "dictationkeys/DictationKeyOnboarding.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "dictationkeys/DictationKeyRelease.hpp"
#include "dictationkeys/DictationStopPolicy.hpp"
#include "input/DictationInputMode.hpp"
#include "input/InputRouter.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "recognition/NativePilot.hpp"

namespace marlet::DictationKeyRouting {

using platform::Event;
using platform::EventType;

namespace {

// Work that runs after the current event.
void post(std::function<void()> block) {
    platform::DispatchQueue::main().async(std::move(block));
}

// An unset hotkey gives no value, and an empty optional differs from every key code, so without a
// dictation key any modifier change counts as another key in `interruptPressGesture`.
std::optional<std::int64_t> keyCodeOf(const HotkeyDef& hotkey) {
    return hotkey.binding ? std::optional(hotkey.binding->keyCode) : std::nullopt;
}

// Every bit of the mask must be set: with mask 0b110, flags 0b010 leave 0b010 and the answer is
// false. A mask of zero would count as held.
bool allHeld(std::uint64_t flags, std::uint64_t mask) {
    return (flags & mask) == mask;
}

// The stored mode is one input among four; a running recording and the onboarding window also
// count. Ask again at the release instead of keeping the answer from the press.
DictationInputMode effectiveMode() {
    return DictationInputMode::effective(DictationInputMode::current() == DictationInputMode::toggle,
                                         isDictationRecording(), recordingToggleMode(),
                                         dictationKeyOnboarding().windowKeyAndActive());
}

// A modifier hotkey let go: the key-up time first, then the key's hold record.
void endHold(std::int64_t keyCode, platform::Date arrival) {
    DictationTiming::shared().keyUp(arrival);
    DictationTrigger::describeHold(keyCode, arrival);
}

// A physical key-down, or a physical change of another modifier than the dictation key's.
Routing interruptPressGesture(const RoutedEvent& routed) {
    const bool interrupts =
        routed.isPhysical() &&
        (routed.type == EventType::keyDown ||
         (routed.type == EventType::flagsChanged && keyCodeOf(dictationHotkey()) != routed.keyCode()));
    // The step observes without consuming: it returns `next` either way, so a key that spoils the
    // gesture can still be a shortcut, Return or Escape for the steps after it.
    if (interrupts) {
        dictationPressGesture().interrupt();
    }
    return Routing::next;
}

// Return and Escape while a dictation records.
Routing routeRecordingKey(const RoutedEvent& routed) {
    if (routed.type != EventType::keyDown) {
        return Routing::next;
    }
    const Event& event = routed.event;
    const std::int64_t keyCode = event.keyCode();
    const std::uint64_t dictationModifiers = dictationHotkey().modifierMask();
    // The dictation key's own modifiers are taken out first, because they are down while the key
    // is held. With Control+Option as those modifiers, Return leaves zero and may submit; adding
    // Shift leaves the Shift bit and it may not.
    const bool extraModifiers = (event.flags & ShortcutBinding::fourModifierMask & ~dictationModifiers) != 0;
    if (DictationStopPolicy::returnSubmits(isDictationRecording(), isCommandRecording(), routed.isPhysical(),
                                           keyCode, extraModifiers)) {
        // Taken before posting, so time spent waiting in the main queue does not lengthen the
        // measured dictation.
        DictationTiming::shared().keyUp(routed.arrival);
        post([] {
            // The live prefix belongs to the file being recorded, so it is looked up before the
            // release handler stops that recording.
            auto livePrefix = NativePilot::shared().livePrefix(Recorder::shared().activeURL());
            handleDictationKeyUp(DictationSubmitIntent::arm(livePrefix));
        });
        // Return must not reach the application now, ahead of the dictated text; the armed intent
        // carries the submit instead.
        return Routing::swallow;
    }
    if (DictationEscapeCancel::shouldCancel(isDictationRecording(), isCommandRecording(),
                                            dictationKeyOnboarding().practiceCapturing(), routed.isPhysical(),
                                            keyCode, event.isAutorepeat(), event.flags, dictationModifiers)) {
        DictationTiming::shared().keyUp(routed.arrival);
        post([] {
            // No submit and no double-tap drop: the outcome alone tells the release that this is a
            // cancel. It depends on whether history is enabled when the block runs.
            handleDictationKeyUp(std::nullopt, false,
                                 DictationEscapeCancel::outcome(DictationHistory::isEnabled()));
        });
        return Routing::swallow;
    }
    return Routing::next;
}

void routeDictationModifier(const ShortcutBinding& binding, const Event& event, platform::Date arrival) {
    // A modifier change reports press and release with the same event type, so the direction is
    // read from the flags.
    const bool pressed = allHeld(event.flags, binding.modifiersRawValue);
    const DictationInputMode mode = effectiveMode();
    if (mode == DictationInputMode::hold) {
        if (pressed) {
            DictationStartTiming::shared().begin(arrival);
            auto press = DictationTriggerPress::fromEvent(DictationTriggerPress::Route::dictationKey, mode,
                                                          event, arrival, true);
            // Captured by value: `binding` refers to a local of `routeModifierKeys`, which is gone
            // by the time the block runs.
            post([binding, press] { handleDictationKeyDown(false, binding, 0, press); });
        } else {
            endHold(event.keyCode(), arrival);
            post([] { handleDictationKeyUp(); });
        }
        return;
    }
    // Outside hold mode a release need not stop anything: a short tap latches. Both edges
    // therefore go to the gesture handlers, which judge the press by its length.
    if (pressed) {
        auto press = DictationTriggerPress::fromEvent(DictationTriggerPress::Route::dictationKey, mode, event,
                                                      arrival, true);
        const bool otherModifiers =
            (event.flags & ShortcutBinding::relevantModifierMask & ~binding.modifiersRawValue) != 0;
        handleGestureKeyDown(binding, arrival, otherModifiers, press);
    } else {
        handleGestureKeyUp(event.keyCode(), arrival);
    }
}

// The command key has no toggle gesture: its mode is fixed to hold here, so every release ends the
// recording whatever mode the dictation key uses.
void routeCommandModifier(const ShortcutBinding& binding, const Event& event, platform::Date arrival) {
    if (allHeld(event.flags, binding.modifiersRawValue)) {
        DictationStartTiming::shared().begin(arrival);
        auto press = DictationTriggerPress::fromEvent(DictationTriggerPress::Route::commandKey,
                                                      DictationInputMode::hold, event, arrival, true);
        post([binding, press] { handleDictationKeyDown(true, binding, 0, press); });
    } else {
        endHold(event.keyCode(), arrival);
        post([] { handleDictationKeyUp(); });
    }
}

Routing routeModifierKeys(const RoutedEvent& routed) {
    const std::int64_t keyCode = routed.keyCode();
    const HotkeyDef dictation = dictationHotkey();
    const HotkeyDef command = commandHotkey();
    // The dictation key is tested first and wins if both hotkeys share a key code. Bindings with
    // an ordinary key are left out here, as their key-downs belong to the shortcut step.
    if (dictation.binding && dictation.binding->isModifierOnly() && keyCode == dictation.binding->keyCode) {
        routeDictationModifier(*dictation.binding, routed.event, routed.arrival);
    } else if (command.binding && command.binding->isModifierOnly() && keyCode == command.binding->keyCode) {
        routeCommandModifier(*command.binding, routed.event, routed.arrival);
    }
    return Routing::next;
}

// While a toggle recording runs, the person's keys go to the application, unseen by the owners.
Routing passWhileToggleRecording(const RoutedEvent& routed) {
    if (!isDictationRecording() || !recordingToggleMode() || !routed.isPhysical()) {
        return Routing::next;
    }
    InputRouter::shared().tell(InputRouter::Notice::keyPassedUnseen);
    return Routing::pass;
}

} // namespace

void handleSteps(InputRouter& router) {
    using enum InputRouter::Step;
    router.handle(pressGesture, interruptPressGesture);
    router.handle(hotkeys, [](const RoutedEvent& routed) {
        return handleShortcutKeyDown(routed.type, routed.event) ? Routing::taken : Routing::next;
    });
    router.handle(recordingKeys, routeRecordingKey);
    router.handle(modifierHotkeys, routeModifierKeys);
    router.handle(toggleRecording, passWhileToggleRecording);
    router.handleDictationKeys({
        .noteEvent = DictationTrigger::noteEvent,
        .whileRuntimePeer = handleReleaseWhileRuntimePeer,
        .lateKeyDown = refuseLateKeyDown,
        .dictationKeyReleased = releaseDictationKey,
        .commandKeyReleased = releaseCommandKey,
    });
}

void refuseLateKeyDown(const Event& event, platform::Date arrival) {
    const HotkeyDef dictation = dictationHotkey();
    // Repeats of a held chord are left out, so one long press is not recorded as a row of
    // refusals.
    if (!event.isAutorepeat() && dictation.binding &&
        dictation.binding->matches(event.keyCode(), event.flags)) {
        DictationTrigger::recordPress(
            DictationTriggerPress::fromEvent(DictationTriggerPress::Route::dictationChord,
                                             DictationInputMode::current(), event, arrival, false),
            DictationTriggerOutcome::refused(DictationTriggerOutcome::Reason::mainBusy), std::nullopt,
            platform::Clock::active().now());
    }
    // Done for any late key, not just the chord. It also clears the latch time, so the next tap
    // cannot pass for the second half of a double tap.
    dictationPressGesture().interrupt();
}

void releaseDictationKey(std::int64_t keyCode, platform::Date arrival) {
    // In toggle mode the gesture decides between latch, stop and drop. In hold mode a dictation
    // chord ends exactly like a command chord, hence the shared function below.
    if (effectiveMode() == DictationInputMode::toggle) {
        handleGestureKeyUp(keyCode, arrival);
        return;
    }
    releaseCommandKey(keyCode, arrival);
}

void releaseCommandKey(std::int64_t keyCode, platform::Date arrival) {
    // A swallowed key-up closes the hold record before the key-up time is taken; a modifier
    // release (`endHold`) goes the other way round.
    DictationTrigger::describeHold(keyCode, arrival);
    DictationTiming::shared().keyUp(arrival);
    handleDictationKeyUp();
}

} // namespace marlet::DictationKeyRouting
