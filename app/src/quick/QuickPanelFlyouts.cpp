/*
 * Decides which flyout of the quick panel is open as the pointer moves over triggers and flyouts.
 * Leaving a trigger or flyout schedules a delayed close. While the pointer travels from the open
 * flyout's source towards its destination, another trigger it crosses becomes a candidate and
 * waits instead of opening at once. Flyout changes go through setFlyout, which runs the side
 * effects of the change, and both kinds of delayed work are guarded by generation counters.
 */
#include "feedback/FeedbackFormSession.hpp"
#include "quick/QuickPanelState.hpp"

#include <algorithm>
#include <utility>

namespace marlet {

namespace FlyoutAim = QuickPanelMenuAim;

void QuickPanelState::setFlyout(Kinds kind) {
    const Kinds old = flyout_.get();
    flyout_.set(kind);
    flyoutDidChange(old);
}

void QuickPanelState::flyoutDidChange(Kinds old) {
    const Kinds now = flyout_.get();
    if (now != old) {
        powerShowsDurations.set(false);
    }
    if (old == FlyoutKind::feedback && now != FlyoutKind::feedback) {
        saveFeedbackDraft();
        // The pin belongs to one showing of the feedback flyout, so switching to another flyout
        // drops it as closing does.
        feedbackPinned.set(false);
    }
    if (now == FlyoutKind::feedback && old != FlyoutKind::feedback) {
        loadFeedbackDraft();
    }
}

void QuickPanelState::cancelFlyoutClose() {
    // Raising the generation turns an earlier work item into a no-op even if its block still runs
    // after the cancel.
    ++flyoutCloseGeneration_;
    if (flyoutCloseWork_) {
        flyoutCloseWork_->cancel();
        flyoutCloseWork_.reset();
    }
}

void QuickPanelState::cancelFlyoutAimWork() {
    ++flyoutAimGeneration_;
    if (flyoutAimWork_) {
        flyoutAimWork_->cancel();
        flyoutAimWork_.reset();
    }
}

void QuickPanelState::cancelFlyoutAim() {
    cancelFlyoutAimWork();
    flyoutAimCandidate_.reset();
    flyoutAimOrigin_.reset();
    flyoutAimPrevious_.reset();
    flyoutAimContext_.reset();
    flyoutAimDeadline_.reset();
}

void QuickPanelState::openFlyout(FlyoutKind kind) {
    cancelFlyoutAim();
    cancelFlyoutClose();
    if (flyout_.get() == kind) {
        return;
    }
    setFlyout(kind);
}

void QuickPanelState::closeFlyout() {
    cancelFlyoutAim();
    cancelFlyoutClose();
    if (flyout_.get()) {
        setFlyout(std::nullopt);
    }
    if (insertLastHover.get()) {
        insertLastHover.set(false);
    }
}

void QuickPanelState::scheduleFlyoutClose(FlyoutKind kind) {
    if (flyout_.get() != kind || (kind == FlyoutKind::feedback && feedbackPinned.get())) {
        return;
    }
    cancelFlyoutClose();
    // Read after the cancel above has raised the counter, so this item is the only one that
    // matches it. Scheduling again therefore restarts the delay.
    const std::uint64_t generation = flyoutCloseGeneration_;
    flyoutCloseWork_ = platform::WorkItem::make([this, generation, kind] {
        if (generation != flyoutCloseGeneration_ || flyout_.get() != kind) {
            return;
        }
        flyoutCloseWork_.reset();
        cancelFlyoutAim();
        setFlyout(std::nullopt);
    });
    flyoutCloseScheduler(flyoutCloseWork_, flyoutCloseDelay);
}

void QuickPanelState::hoverFlyoutTrigger(FlyoutKind kind, bool inside, std::optional<double> now) {
    const double time = now ? *now : aimNow();
    if (!inside) {
        // Only the waiting candidate is dropped. Leaving some other trigger does not disturb it.
        if (flyoutAimCandidate_ == kind) {
            cancelFlyoutAimWork();
            flyoutAimCandidate_.reset();
        }
        scheduleFlyoutClose(kind);
        return;
    }
    // Tracking comes before the hold test because it may set the deadline, or open or close off
    // the aim, on this very movement.
    trackFlyoutAim(aimPointer(), time);
    if (flyout_.get() != kind) {
        if (isFlyoutAimHeld(time)) {
            deferFlyout(kind, time);
            return;
        }
        openFlyout(kind);
        // Opening cleared the aim state, so the pointer is tracked again to record a starting
        // point against the new flyout's geometry.
        trackFlyoutAim(aimPointer(), time);
        return;
    }
    cancelFlyoutAimWork();
    flyoutAimCandidate_.reset();
    cancelFlyoutClose();
}

void QuickPanelState::hoverFlyoutPanel(FlyoutKind kind, bool inside) {
    if (flyout_.get() != kind) {
        return;
    }
    if (inside) {
        cancelFlyoutAim();
        cancelFlyoutClose();
    } else {
        scheduleFlyoutClose(kind);
    }
}

void QuickPanelState::hoverInsertLast(bool inside) {
    const bool hovering = inside && lastDictation.get().has_value();
    if (insertLastHover.get() != hovering) {
        insertLastHover.set(hovering);
    }
    // Without a last dictation, hovering is false, so an open history flyout can still be
    // scheduled to close but is not opened from here.
    if (lastDictation.get() || flyout_.get() == FlyoutKind::history) {
        hoverFlyoutTrigger(FlyoutKind::history, hovering);
    }
}

void QuickPanelState::trackFlyoutAim(platform::Point point, double now) {
    const Kinds open = flyout_.get();
    if (!open) {
        cancelFlyoutAim();
        return;
    }
    const auto geometry = flyoutAimGeometry ? flyoutAimGeometry(*open) : std::nullopt;
    if (!geometry) {
        cancelFlyoutAim();
        return;
    }
    // Points recorded against an older layout cannot be compared with the new one, so a changed
    // geometry starts the aim afresh.
    if (flyoutAimContext_ != geometry) {
        cancelFlyoutAim();
        flyoutAimContext_ = geometry;
    }
    if (geometry->destination.contains(point)) {
        cancelFlyoutAim();
        cancelFlyoutClose();
        return;
    }
    if (geometry->source.contains(point)) {
        cancelFlyoutAim();
        // The cancel also cleared the context. Each point inside the source becomes the new
        // origin, so the triangle starts where the pointer last left it.
        flyoutAimContext_ = geometry;
        flyoutAimOrigin_ = point;
        flyoutAimPrevious_ = point;
        return;
    }
    const auto previous = std::exchange(flyoutAimPrevious_, point);
    // The pointer has moved off the waiting trigger, which should not open later on its behalf.
    if (flyoutAimCandidate_ && flyoutAimTriggerContains &&
        !flyoutAimTriggerContains(*flyoutAimCandidate_, point)) {
        cancelFlyoutAimWork();
        flyoutAimCandidate_.reset();
    }
    if (!flyoutAimOrigin_ || !previous || point == *previous) {
        return;
    }
    if (!FlyoutAim::inTriangle(*geometry, point, *flyoutAimOrigin_) ||
        !FlyoutAim::isHeading(*geometry, *previous, point)) {
        // Copied before the cancel clears it. Once the pointer strays from the path, the waiting
        // trigger opens without sitting out the rest of the hold.
        const auto candidate = flyoutAimCandidate_;
        cancelFlyoutAim();
        if (candidate) {
            openFlyout(*candidate);
        }
        return;
    }
    // Set once per aim, so further movement does not extend it: with a hold of 0.3, an aim begun
    // at 10.0 ends at 10.3 even if the pointer is still moving at 10.2.
    if (!flyoutAimDeadline_) {
        flyoutAimDeadline_ = now + flyoutAimHold;
    }
}

bool QuickPanelState::isFlyoutAimHeld(double now) const {
    const Kinds open = flyout_.get();
    // The comparison is strict, so the hold is already over at the deadline itself.
    if (!flyoutAimDeadline_ || !(now < *flyoutAimDeadline_) || !open || !flyoutAimOrigin_ ||
        !flyoutAimGeometry) {
        return false;
    }
    const auto geometry = flyoutAimGeometry(*open);
    return geometry && geometry == flyoutAimContext_ &&
           FlyoutAim::inTriangle(*geometry, aimPointer(), *flyoutAimOrigin_);
}

void QuickPanelState::deferFlyout(FlyoutKind kind, double now) {
    const Kinds open = flyout_.get();
    // A repeated hover over the same candidate keeps the work already scheduled.
    if (!flyoutAimDeadline_ || !open || flyoutAimCandidate_ == kind) {
        return;
    }
    cancelFlyoutAimWork();
    flyoutAimCandidate_ = kind;
    const std::uint64_t generation = flyoutAimGeneration_;
    flyoutAimWork_ = platform::WorkItem::make([this, generation, openKind = *open, kind] {
        // The open flyout and the candidate may both have changed during the wait. The geometry
        // and the pointer are read afresh below for the same reason.
        if (generation != flyoutAimGeneration_ || flyout_.get() != openKind || flyoutAimCandidate_ != kind) {
            return;
        }
        const auto geometry = flyoutAimGeometry ? flyoutAimGeometry(openKind) : std::nullopt;
        if (!geometry || flyoutAimContext_ != geometry) {
            cancelFlyoutAim();
            return;
        }
        const platform::Point pointer = aimPointer();
        if (geometry->destination.contains(pointer)) {
            cancelFlyoutAim();
            cancelFlyoutClose();
            return;
        }
        if (flyoutAimTriggerContains && !flyoutAimTriggerContains(kind, pointer)) {
            cancelFlyoutAimWork();
            flyoutAimCandidate_.reset();
            return;
        }
        openFlyout(kind);
    });
    // Waits only for what is left of the hold: a deadline of 10.3 seen at 10.1 gives 0.2, and one
    // already passed gives 0.
    flyoutAimScheduler(flyoutAimWork_, std::max(*flyoutAimDeadline_ - now, 0.0));
}

} // namespace marlet
