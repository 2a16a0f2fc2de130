#include "layout/LayoutShiftGestures.hpp"

#include "common/Log.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "layout/LayoutClock.hpp"

namespace marlet {
namespace {

using LayoutClock::now;

} // namespace

LayoutShiftGestures::LayoutShiftGestures(const PolishHooks& hooks, std::function<void()> doubleShift)
    : hooks_(hooks), doubleShift_(std::move(doubleShift)) {}

void LayoutShiftGestures::handleRightShift(bool down, bool polishBound, bool otherShiftHeld) {
    if (otherShiftHeld) {
        if (down) {
            Log::write("layout: right ⇧ with left ⇧ held — not a gesture (R73)");
            cancelPendingPolish("right ⇧ with left ⇧ held — not a gesture");
        }
        lastRShift_.reset();
        keyBetweenShifts_ = true;
        if (!down && polishBound) {
            handlePolishTap();
        }
        return;
    }
    if (!down) {
        if (polishBound) {
            handlePolishTap();
        }
        return;
    }
    const double at = now();
    // The clock's seconds are binary fractions: a gap of exactly the window reads a hair shorter.
    if (lastRShift_ && at - *lastRShift_ < doubleShiftWindow - 1e-9 && !keyBetweenShifts_) {
        lastRShift_.reset();
        keyBetweenShifts_ = false;
        cancelPendingPolish("double ⇧ is the manual converter");
        doubleShift_();
        return;
    }
    lastRShift_ = at;
    keyBetweenShifts_ = false;
    if (polishBound) {
        notePolishKeyDown();
    }
}

void LayoutShiftGestures::notePolishKeyDown() {
    lastROption_ = now();
    keyBetweenShifts_ = false;
}

void LayoutShiftGestures::handlePolishTap() {
    const std::optional<double> pressed = std::exchange(lastROption_, std::nullopt);
    // The clock's seconds are binary fractions: a hold of exactly the window reads a hair shorter.
    if (!pressed || now() - *pressed >= polishTapWindow - 1e-9 || keyBetweenShifts_) {
        return;
    }
    if (hooks_.dictationCaptureActive && hooks_.dictationCaptureActive()) {
        return;
    }
    if (pendingPolish_) {
        pendingPolish_->cancel();
        pendingPolish_.reset();
        Log::write("polish: second tap (double) → cancel");
        return;
    }
    if (hooks_.tapped) {
        hooks_.tapped();
    }
    pendingPolish_ = platform::WorkItem::make([this, alive = std::weak_ptr<const int>(lifetime_)] {
        if (!alive.expired()) {
            pendingPolish_.reset();
        }
        Log::write("polish: single tap " + polishHotkeyLabel() + " → current paragraph");
        if (!alive.expired() && hooks_.gesture) {
            hooks_.gesture();
        }
    });
    platform::DispatchQueue::main().asyncAfter(polishTapDelay, pendingPolish_);
}

void LayoutShiftGestures::cancelPendingPolish(const std::string& reason) {
    if (!pendingPolish_) {
        return;
    }
    pendingPolish_->cancel();
    pendingPolish_.reset();
    Log::write("polish: cancelled — " + reason);
}

} // namespace marlet
