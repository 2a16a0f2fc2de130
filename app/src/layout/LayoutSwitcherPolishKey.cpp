/*
 * Tells a single tap of the polish key from a double one. `notePolishKeyDown` stamps the press and
 * `handlePolishTap` uses up the stamp; the first tap schedules the gesture after `polishTapDelay`,
 * and a second one before then cancels it.
 */
#include "common/Log.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet {

void LayoutSwitcher::notePolishKeyDown() {
    lastROption = LayoutClock::now();
    keyBetweenShifts = false;
}

void LayoutSwitcher::handlePolishTap() {
    // Taking the stamp out means each press counts for one tap at most, even when that tap is
    // refused below.
    const std::optional<double> pressed = std::exchange(lastROption, std::nullopt);
    // The clock's seconds are binary fractions: a hold of exactly the window reads a hair shorter.
    if (!pressed || LayoutClock::now() - *pressed >= polishTapWindow - 1e-9 || keyBetweenShifts) {
        return;
    }
    if (polishHooks.dictationCaptureActive && polishHooks.dictationCaptureActive()) {
        return;
    }
    if (pendingPolish) {
        pendingPolish->cancel();
        pendingPolish.reset();
        Log::write("polish: second tap (double) → cancel");
        return;
    }
    if (polishHooks.tapped) {
        polishHooks.tapped();
    }
    pendingPolish = platform::WorkItem::make([this, alive = lifetime()] {
        if (!alive.expired()) {
            // Cleared before the gesture runs, so a tap from then on starts anew instead of
            // cancelling an item that already ran.
            pendingPolish.reset();
        }
        Log::write("polish: single tap " + polishHotkeyLabel() + " → current paragraph");
        if (!alive.expired() && polishHooks.gesture) {
            polishHooks.gesture();
        }
    });
    platform::DispatchQueue::main().asyncAfter(polishTapDelay, pendingPolish);
}

void LayoutSwitcher::cancelPendingPolish(const std::string& reason) {
    if (!pendingPolish) {
        return;
    }
    pendingPolish->cancel();
    pendingPolish.reset();
    Log::write("polish: cancelled — " + reason);
}

} // namespace marlet
