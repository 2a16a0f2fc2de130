/*
 * Polls the physical state of the held key on a background queue and ends the recording when the
 * key is found released. Arming starts a timer whose ticks share one `Watch`; a tick that reaches
 * a verdict posts a report to the main queue. Each report carries its timer's generation, and
 * arming, cancelling or disabling raises the current number, so a report still queued from an
 * older timer cannot stop a newer recording.
 */
#include "dictationkeys/KeyWatchdog.hpp"

#include "common/Log.hpp"
#include "dictation/DictationTiming.hpp"
#include "dictationkeys/DictationKeyRelease.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <memory>

namespace marlet {
namespace {

struct KeyTimer {
    std::shared_ptr<platform::DispatchTimer> timer;
    std::int64_t generation = 0;

    ~KeyTimer() {
        if (timer) {
            timer->cancel();
        }
    }
};

KeyTimer& keyTimer() {
    return platform::Platform::current().shared<KeyTimer>();
}

void cancelTimer(KeyTimer& state) {
    if (state.timer) {
        state.timer->cancel();
        state.timer.reset();
    }
}

// What one timer's ticks carry from one to the next; ticks of one timer never overlap.
struct Watch {
    ShortcutBinding binding;
    std::int64_t generation = 0;
    bool seenHeld = false;
    int missCount = 0;
    bool reported = false;
};

bool isHeld(const ShortcutBinding& binding) {
    auto& input = platform::Desktop::current().inputEvents();
    // The hardware state is asked, not the event stream, so the answer does not depend on the
    // key-up having been delivered.
    constexpr auto hid = platform::EventSourceState::hidSystemState;
    if (binding.isModifierOnly()) {
        const std::uint64_t mask = binding.modifiersRawValue;
        return (input.flagsState(hid) & mask) == mask;
    }
    // The range is checked before narrowing to 16 bits; otherwise 65537 would wrap to 1 and query
    // a different key.
    return binding.keyCode >= 0 && binding.keyCode <= 65535 &&
           input.keyState(hid, static_cast<std::uint16_t>(binding.keyCode));
}

void tick(Watch& watch) {
    if (watch.reported) {
        return;
    }
    if (isHeld(watch.binding)) {
        watch.seenHeld = true;
        watch.missCount = 0;
        return;
    }
    // Once the key was seen held, the first miss counts 1, below 2, and waits; the second reports.
    // A held tick in between resets the count. A key not yet seen held is reported at its first
    // miss.
    if (watch.seenHeld && ++watch.missCount < KeyWatchdog::releasedAfterMisses) {
        return;
    }
    // Set before posting, so ticks that fire until the main thread handles the report do not post
    // another.
    watch.reported = true;
    if (watch.seenHeld) {
        platform::DispatchQueue::main().async(
            [generation = watch.generation] { KeyWatchdog::reportReleased(generation); });
    } else {
        platform::DispatchQueue::main().async([binding = watch.binding, generation = watch.generation] {
            KeyWatchdog::reportNeverHeld(binding, generation);
        });
    }
}

} // namespace

void KeyWatchdog::reportReleased(std::int64_t generation) {
    auto& state = keyTimer();
    if (generation != state.generation) {
        return;
    }
    state.timer.reset();
    DictationTiming::shared().keyUp(platform::Clock::active().now());
    Log::write(
        "⚠ key watchdog: recording runs but the key is already released — the key-up event did not arrive "
        "or stopRec is queued. Stopping myself");
    handleDictationKeyUp();
}

void KeyWatchdog::reportNeverHeld(const ShortcutBinding& binding, std::int64_t generation) {
    auto& state = keyTimer();
    if (generation != state.generation) {
        return;
    }
    state.timer.reset();
    Log::write("key watchdog disabled: " + binding.logDescription() +
               " is not reported held; recording remains untouched");
}

void armDictationKeyTimer(const std::optional<ShortcutBinding>& binding) {
    auto& state = keyTimer();
    cancelTimer(state);
    // Raised even when there is no binding, so arming without a key also voids reports of the
    // previous timer.
    ++state.generation;
    if (!binding) {
        return;
    }
    auto watch = std::make_shared<Watch>(Watch{*binding, state.generation});
    state.timer =
        platform::DispatchQueue::global(platform::QualityOfService::userInitiated)
            .scheduleTimer(KeyWatchdog::firstCheck, KeyWatchdog::checkInterval, 0, [watch] { tick(*watch); });
}

void cancelDictationKeyTimer() {
    auto& state = keyTimer();
    cancelTimer(state);
    ++state.generation;
}

bool dictationKeyTimerPending() {
    return keyTimer().timer != nullptr;
}

void disableKeyWatchdogForLiveTyping() {
    auto& state = keyTimer();
    if (!state.timer) {
        return;
    }
    cancelTimer(state);
    ++state.generation;
    Log::write("key watchdog disabled for live typing; physical key-up remains active");
}

} // namespace marlet
