/*
 * Raises a microphone's input level in two stages. Callers on the main thread have the settings
 * and the meeting state read there, and the rest is passed as plain values to a serial queue. On
 * that queue raise() finds the device, tests whether its level is adjustable, writes it through
 * MicInputLevelRaiser and logs the outcome. The adjustable answer travels back to the main thread
 * through publish(). Both sides share one LevelState, whose fields are divided between the two
 * threads instead of being locked.
 */
#include "audio/MicInputLevel.hpp"

#include "audio/CaptureEffects.hpp"
#include "audio/CoreAudioMicInputLevelAccess.hpp"
#include "audio/DictationMicrophones.hpp"
#include "audio/MicInputLevelPreferences.hpp"
#include "audio/MicInputLevelRaiser.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {
namespace {

using Trigger = MicInputLevel::Trigger;
using Kind = MicInputLevelOutcome::Kind;

// Keep each field on its own thread: nothing here is locked, so reading `adjustable` on the queue
// or `lastLoggedUID` on the main thread would be a data race.
struct LevelState {
    std::function<bool()> meetingRecording = CaptureEffects::live().meetingRecording;
    // Main thread.
    std::optional<bool> adjustable;
    // The queue's.
    CoreAudioMicInputLevelAccess access;
    // Holds one UID only, so a switch from A to B and back to A earns A a second line.
    std::optional<std::string> lastLoggedUID;
    platform::DispatchQueue queue{std::string(MicInputLevel::queueLabel),
                                  platform::QualityOfService::utility};
};

LevelState& levelState() {
    return platform::Platform::current().shared<LevelState>();
}

// The comparison runs on the main thread, where `adjustable` lives, so repeated examinations with
// the same answer post nothing. Absent and false count as different answers.
void publish(std::optional<bool> adjustable) {
    platform::DispatchQueue::main().async([adjustable] {
        auto& current = levelState();
        if (current.adjustable != adjustable) {
            current.adjustable = adjustable;
            platform::NotificationCenter::defaultCenter().post(MicInputLevel::supportDidChangeNotification);
        }
    });
}

// Whether this microphone earns a once-per-microphone line now.
bool firstLineFor(LevelState& current, const std::string& uid) {
    // An empty optional never equals a string, so the first microphone gets its line.
    if (current.lastLoggedUID == uid) {
        return false;
    }
    current.lastLoggedUID = uid;
    return true;
}

// On the queue only.
void raise(Trigger trigger, std::optional<DictationMicrophone> microphone, bool raiseMode, float target) {
    auto& current = levelState();
    if (!microphone) {
        microphone = DictationMicrophones::shared().selectedMicrophone();
    }
    // No chosen microphone and a UID without a device end the same way, with an absent answer.
    auto device = microphone ? current.access.deviceID(microphone->uid) : std::nullopt;
    if (!device) {
        publish(std::nullopt);
        return;
    }
    const MicInputKind kind = microphone->inputKind();
    const MicInputLevelRaiser raiser{current.access};
    const bool isAdjustable = raiser.isAdjustable(*device);
    // Published before the `raiseMode` test, because refreshSupport() wants just this answer.
    publish(isAdjustable);
    if (!isAdjustable) {
        if (firstLineFor(current, microphone->uid)) {
            // The dereference holds because logLine() returns a line for `unsupported`.
            Log::write(*MicInputLevelOutcome::of(Kind::unsupported).logLine(kind));
        }
        return;
    }
    // Bluetooth passes here at dictation start alone; at warm-up or from settings it is examined
    // but not written.
    if (!raiseMode || (trigger != Trigger::dictationStart && microphone->isBluetooth())) {
        return;
    }
    const auto outcome = raiser.raise(*device, target);
    // The operand order matters: firstLineFor() records the UID, so it must run for `unreadable`
    // outcomes only.
    if (outcome.kind == Kind::unreadable && !firstLineFor(current, microphone->uid)) {
        return;
    }
    if (auto line = outcome.logLine(kind)) {
        if (trigger != Trigger::dictationStart) {
            *line += " [" + std::string(MicInputLevel::rawValue(trigger)) + "]";
        }
        Log::write(*line);
    }
}

// Everything is captured by value, so a setting changed after this call does not alter a raise
// already queued.
void queueRaise(Trigger trigger, std::optional<DictationMicrophone> microphone, bool raiseMode,
                float target) {
    levelState().queue.async([trigger, microphone = std::move(microphone), raiseMode, target] {
        raise(trigger, microphone, raiseMode, target);
    });
}

} // namespace

std::string_view MicInputLevel::rawValue(Trigger trigger) {
    switch (trigger) {
    case Trigger::warmUp:
        return "warm-up";
    case Trigger::settings:
        return "settings";
    case Trigger::dictationStart:
        break;
    }
    return "dictation start";
}

void MicInputLevel::raiseIfNeeded(Trigger trigger, const std::optional<DictationMicrophone>& microphone) {
    auto& defaults = platform::Defaults::standard();
    const bool enabled = MicInputLevelPreferences::isEnabled(defaults);
    const bool meeting = levelState().meetingRecording();
    if (enabled && !meeting) {
        // A stored 90 becomes 0.9, the 0...1 scale of the device volume.
        queueRaise(trigger, microphone, true,
                   static_cast<float>(MicInputLevelPreferences::targetPercent(defaults)) / 100);
        return;
    }
    if (meeting && trigger == Trigger::dictationStart) {
        Log::write("microphone: input level left alone - Marlet is recording a meeting");
    }
    // With raising switched off, warm-up and settings still find out whether the level is
    // adjustable; a dictation start skips that work.
    if (!enabled && trigger != Trigger::dictationStart) {
        refreshSupport(trigger);
    }
}

void MicInputLevel::refreshSupport(Trigger trigger) {
    // The target of 0 is never written, since `raiseMode` false returns before the raise.
    queueRaise(trigger, std::nullopt, false, 0);
}

std::optional<bool> MicInputLevel::adjustable() {
    return levelState().adjustable;
}

} // namespace marlet
