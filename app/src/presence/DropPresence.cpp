/*
 * Keeps the drop's windows in step with the dictation state: source_ says where they belong,
 * pending_ what they show and liveIdx_ which slot animates. A change of source tears the slots
 * down and builds new ones, while a change of state is handed to the views of the slots there are;
 * both then go through refreshSlot, which decides whether a window is on screen. The observers and
 * the repeating timer come back in through rebuild and checkAnchors. Slot indices hold only until
 * the next teardown, which resets them together with the slots.
 */
#include "presence/DropPresence.hpp"

#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "presence/LadderPresence.hpp"
#include "presence/TopPresenceScreenLayout.hpp"
#include "settings/OrbStyle.hpp"

#include <cmath>

namespace marlet {
namespace {

namespace DropLayout = TopPresenceScreenLayout;

constexpr std::uint64_t presenceCollectionBehavior = 273; // all spaces, stationary, full-screen auxiliary

// Rounds to the nearest whole number, halves away from zero: 37.5 gives "38".
std::string pointsText(double value) {
    return std::to_string(static_cast<long>(std::lround(value)));
}

} // namespace

DropPresence& DropPresence::shared() {
    return platform::Platform::current().shared<DropPresence>();
}

DropPresence::~DropPresence() {
    if (successWork_) {
        successWork_->cancel();
    }
    if (barWatch_) {
        barWatch_->invalidate();
    }
    teardown();
}

void DropPresence::observe() {
    // A responder already in place means the observers are too, so a second call changes nothing.
    if (screenResponder_) {
        return;
    }
    // The callbacks capture a bare this, so each tests this weak pointer first; a strong copy
    // would keep the flag alive and defeat the test.
    std::weak_ptr<bool> alive = alive_;
    screenResponder_ = ScreenParametersResponder::live(
        [this, alive] {
            if (!alive.expired()) {
                rebuild();
            }
        },
        [](int count) {
            Log::write(
                "presence: " + std::to_string(count) +
                " screen-parameter notifications with unchanged geometry - one rebuild after they stopped");
        },
        1, 10);
    obsScreens_ = ScreenParametersResponder::observeScreens(screenResponder_);
    auto& main = platform::DispatchQueue::main();
    auto& workspace = platform::Desktop::current().workspace().notificationCenter();
    obsWake_ = workspace.observe(
        std::string(platform::Workspace::didWake),
        [this, alive](const platform::Notification&) {
            if (!alive.expired()) {
                rebuild();
            }
        },
        nullptr, &main);
    obsScreenWake_ = workspace.observe(
        std::string(platform::Workspace::screensDidWake),
        [this, alive](const platform::Notification&) {
            if (alive.expired()) {
                return;
            }
            // Runs before the loop because it can hide, show or replace slots; the loop then
            // starts the views that are shown by now.
            checkAnchors();
            for (auto& slot : slots_) {
                if (slot.shown) {
                    slot.view->start();
                }
            }
        },
        nullptr, &main);
    // Menu bar, full-screen and status icon changes are found by polling here, so the drop can
    // trail them by about half a second.
    barWatch_ =
        platform::RunLoop::main().scheduleTimer(anchorWatchInterval, true, [this, alive](platform::Timer&) {
            if (!alive.expired()) {
                checkAnchors();
            }
        });
    barWatch_->setTolerance(0.15);
}

std::optional<std::size_t> DropPresence::slotUnderMouse() const {
    if (slots_.empty()) {
        return std::nullopt;
    }
    auto& desktop = platform::Desktop::current();
    // The mouse location is flipped first so that it can be compared with the screen frames.
    const auto pointer = desktop.screens().flipped(desktop.inputEvents().mouseLocation());
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].screen.frame.contains(pointer)) {
            return i;
        }
    }
    // A pointer outside the slots' screens falls back to the first slot, so only an empty list
    // gives none.
    return 0;
}

// Builds a slot without showing it; the caller sets anchorVisible and calls refreshSlot. It reads
// source_ and statusAnchor_, so both must be up to date before the call, and a set statusAnchor_
// wins over the placement.
DropPresence::Slot DropPresence::makeSlot(const platform::Screen& screen) {
    const PresenceLook look =
        OrbStyle::current() == AppOrbStyle::light ? PresenceLook::light : PresenceLook::water;
    const double v = DropLayout::visualScale(screen.frame.size.height);
    const auto& frame = screen.frame;
    platform::Rect windowFrame;
    DropRenderTransform transform;
    std::string place;
    bool solarTop = look == PresenceLook::light;
    bool corner = false;
    const DropPlacement placement = source_.placementOrTop();
    if (statusAnchor_) {
        windowFrame = DropLayout::statusItemFrame(look, statusAnchor_->source, v);
        transform = DropLayout::topTransform(look, 0);
        place = "below the menu-bar icon";
    } else if (!DropPlacements::isBottom(placement)) {
        const platform::Size canvas =
            look == PresenceLook::water ? DropLayout::waterCanvas : DropLayout::lightTopCanvas;
        if (screen.auxiliaryTopLeftArea && screen.auxiliaryTopRightArea) {
            // Centres on the gap between the two top areas: if the left one ends at 600 and the
            // right one starts at 800, the centre is 700, even when that is not the middle of the
            // screen.
            const double centre =
                (screen.auxiliaryTopLeftArea->maxX() + screen.auxiliaryTopRightArea->minX()) / 2;
            const double housing = screen.auxiliaryTopLeftArea->size.height;
            const double top = look == PresenceLook::water ? frame.maxY() - housing + DropLayout::browOverlap
                                                           : frame.maxY() + DropLayout::browOverlap;
            windowFrame = {{centre - canvas.width / 2, top - canvas.height}, canvas};
            transform = DropLayout::topTransform(look, DropLayout::browOverlap);
            place = (look == PresenceLook::water ? "drop under the brow " : "light level with the brow ") +
                    pointsText(housing) + " px";
        } else {
            // With y up, maxY less the canvas height puts the window's top on the screen's top
            // edge. For x, a screen starting at 1440 and 1920 wide with a 200 wide canvas gives
            // 1440 + 960 - 100 = 2300.
            windowFrame = {
                {frame.minX() + frame.size.width / 2 - canvas.width / 2, frame.maxY() - canvas.height},
                canvas};
            transform = DropLayout::topTransform(look, 0);
            place = "at the top edge";
        }
    } else {
        corner = true;
        const bool left = placement == DropPlacement::bottomLeft;
        windowFrame = DropLayout::cornerFrame(placement, look, frame, screen.backingScaleFactor);
        transform = DropLayout::cornerTransform(placement, look);
        place = look == PresenceLook::water ? std::string(left ? "drop bottom left, slide-out 45 px"
                                                               : "drop bottom right, slide-out 45 px")
                                            : std::string(left ? "light from the left edge, bottom"
                                                               : "light from the right edge, bottom");
    }
    auto window =
        platform::Desktop::current().windows().create({.frame = windowFrame,
                                                       .level = platform::WindowLevel::statusBar,
                                                       .collectionBehavior = presenceCollectionBehavior,
                                                       .ignoresMouseEvents = true});
    auto view = DropPresenceView::make(windowFrame.size);
    view->setWindow(window);
    view->renderTransform = transform;
    view->topVisualScale = corner ? 1 : v;
    // The corner cases come first because solarTop is true for the light look in a corner as well.
    if (corner && look == PresenceLook::water) {
        view->configureCornerMotion(screen.backingScaleFactor);
    } else if (corner) {
        view->configureSolarCorner(placement);
    } else if (solarTop) {
        view->configureSolarTop();
    }
    return Slot{screen, std::move(window), std::move(view), std::move(place), true, false};
}

void DropPresence::apply(DropPlacement placement) {
    // Set before the slots are made, since makeSlot takes its placement from here. pending_ is
    // left alone, so a state in progress carries on in the new windows.
    source_ = {DropPresentationSource::Kind::presence, placement};
    teardown();
    for (const auto& screen : platform::Desktop::current().screens().screens()) {
        slots_.push_back(makeSlot(screen));
    }
    // Teardown cleared both indices, and they can be chosen again only now that the new slots
    // exist.
    liveIdx_ = pending_ != DropState::idle ? slotUnderMouse() : std::nullopt;
    onboardingWelcomeIdx_ = onboardingWelcomeActive_ ? slotUnderMouse() : std::nullopt;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        auto& slot = slots_[i];
        // With slot 1 live out of three, slots 0 and 2 get idle and slot 1 gets pending_; with
        // none live, each slot gets pending_.
        const bool live = !liveIdx_ || *liveIdx_ == i;
        slot.view->setState(live ? pending_ : DropState::idle, particleOnly_, cloud_);
        slot.view->setWelcomeActive(onboardingWelcomeActive_ && onboardingWelcomeIdx_ == i);
        // Must be known before refreshSlot, which decides from it.
        slot.anchorVisible = computeAnchorVisible(slot);
        slot.shown = false;
        refreshSlot(i);
        const auto size = slot.win->frame().size;
        Log::write("drop: window " + pointsText(size.width) + "x" + pointsText(size.height) + ", " +
                   slot.place + ", screen " + slot.screen.localizedName + ", " +
                   (slot.anchorVisible ? "shown" : "fullscreen - waiting for state"));
    }
}

void DropPresence::useStatusItem() {
    source_ = {DropPresentationSource::Kind::statusItem, DropPlacement::top};
    teardown();
    // While the state is idle this makes no window; the next setState that is not idle does.
    followStatusItem();
}

void DropPresence::hide() {
    source_ = {DropPresentationSource::Kind::hidden, DropPlacement::top};
    teardown();
}

void DropPresence::rebuild() {
    LadderPresence::invalidateWindowRects();
    switch (source_.kind) {
    case DropPresentationSource::Kind::hidden:
        return;
    case DropPresentationSource::Kind::statusItem:
        // Without this, followStatusItem would keep the present window whenever the anchor
        // compares equal, and nothing would be rebuilt.
        teardown();
        followStatusItem();
        return;
    case DropPresentationSource::Kind::presence:
        apply(source_.placement);
        return;
    }
}

void DropPresence::setState(DropState state, bool particleOnly, bool cloud) {
    // A full recording owns the drop until a call with idle and particleOnly false. Until then
    // particle-only calls are dropped, idle ones included, so they can't end a dictation's
    // display.
    if (particleOnly && dictationOwnsPresentation_) {
        return;
    }
    if (state == DropState::idle) {
        dictationOwnsPresentation_ = false;
    } else if (state == DropState::recording && !particleOnly) {
        dictationOwnsPresentation_ = true;
    }
    // A timer left from an earlier success would otherwise still find the state succeeded after a
    // second one and cut that short.
    if (successWork_) {
        successWork_->cancel();
        successWork_.reset();
    }
    if (state != DropState::idle) {
        // The slot is picked on leaving idle and then kept, so moving the pointer to another
        // screen while recording doesn't move the animation.
        if (pending_ == DropState::idle || !liveIdx_) {
            liveIdx_ = slotUnderMouse();
            if (liveIdx_) {
                Log::write("drop: expanding " + slots_[*liveIdx_].place);
            }
        }
    } else {
        liveIdx_.reset();
    }
    pending_ = state;
    particleOnly_ = particleOnly;
    cloud_ = cloud;
    // Needs the new pending_, and comes before giveViewsState: it may create the slot that is to
    // get the state, or on idle remove it.
    if (source_.kind == DropPresentationSource::Kind::statusItem) {
        followStatusItem();
    }
    giveViewsState();
    if (state == DropState::succeeded) {
        std::weak_ptr<bool> alive = alive_;
        successWork_ = platform::WorkItem::make([this, alive] {
            if (!alive.expired() && pending_ == DropState::succeeded) {
                // Passing particleOnly as false gets this past the ownership check above and ends
                // the ownership.
                setState(DropState::idle, false, false);
            }
        });
        platform::DispatchQueue::main().asyncAfter(successDuration, successWork_);
    }
}

void DropPresence::giveViewsState() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const bool live = !liveIdx_ || *liveIdx_ == i;
        slots_[i].view->setState(live ? pending_ : DropState::idle, particleOnly_, cloud_);
        refreshSlot(i);
    }
}

void DropPresence::setOnboardingWelcomeActive(bool active) {
    // Repeating the current value returns here, so the welcome stays on the slot first chosen.
    if (active == onboardingWelcomeActive_) {
        return;
    }
    onboardingWelcomeActive_ = active;
    onboardingWelcomeIdx_ = active ? slotUnderMouse() : std::nullopt;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        // An empty index equals no slot number, so without a chosen slot no view is welcomed.
        slots_[i].view->setWelcomeActive(active && onboardingWelcomeIdx_ == i);
        refreshSlot(i);
    }
}

void DropPresence::bringToFront() {
    if (pending_ == DropState::idle) {
        return;
    }
    for (auto& slot : slots_) {
        if (slot.shown) {
            slot.win->orderFrontRegardless();
        }
    }
}

void DropPresence::raiseVisibleWindows() {
    for (auto& slot : slots_) {
        // Goes by the window's own visibility rather than by shown and the state, so an idle drop
        // is raised too.
        if (slot.win && slot.win->isVisible()) {
            slot.win->orderFrontRegardless();
        }
    }
}

void DropPresence::followStatusItem() {
    const auto anchor = pending_ != DropState::idle ? statusItemAnchor() : std::nullopt;
    if (!anchor) {
        teardown();
        return;
    }
    // On the same screen the window is kept and only its frame moves, so the animation isn't
    // restarted when the icon shifts. Another screen needs a new slot, as the slot holds its
    // screen and a scale taken from that screen's height.
    if (statusAnchor_ && statusAnchor_->screen == anchor->screen && slots_.size() == 1) {
        if (statusAnchor_->source != anchor->source) {
            statusAnchor_ = anchor;
            const PresenceLook look =
                OrbStyle::current() == AppOrbStyle::light ? PresenceLook::light : PresenceLook::water;
            slots_[0].win->setFrame(DropLayout::statusItemFrame(
                look, anchor->source, DropLayout::visualScale(anchor->screen.frame.size.height)));
        }
        return;
    }
    teardown();
    // Set after teardown, which clears it, and before makeSlot, which places the window by it.
    statusAnchor_ = anchor;
    slots_.push_back(makeSlot(anchor->screen));
    liveIdx_ = 0;
    // Under the status icon only an active state shows the window: slot 0 is live and pending_ is
    // not idle, so refreshSlot orders it in.
    slots_[0].anchorVisible = false;
    slots_[0].view->setState(pending_, particleOnly_, cloud_);
    refreshSlot(0);
}

// At the top the drop keeps company with the menu bar; in a bottom corner it gives way to a
// full-screen window instead.
bool DropPresence::computeAnchorVisible(const Slot& slot) const {
    return DropPlacements::isBottom(source_.placementOrTop())
               ? !LadderPresence::hasFullScreenWindow(slot.screen)
               : LadderPresence::isMenuBarVisible(slot.screen);
}

void DropPresence::checkAnchors() {
    switch (source_.kind) {
    case DropPresentationSource::Kind::hidden:
        return;
    case DropPresentationSource::Kind::statusItem:
        followStatusItem();
        return;
    case DropPresentationSource::Kind::presence:
        break;
    }
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const bool visible = computeAnchorVisible(slots_[i]);
        // The timer calls this again and again, so a slot is refreshed only when its answer has
        // changed.
        if (visible != slots_[i].anchorVisible) {
            slots_[i].anchorVisible = visible;
            refreshSlot(i);
        }
    }
}

// Clears what belongs to the windows but keeps pending_, particleOnly_, cloud_ and the welcome
// flag, from which apply and followStatusItem restore the display.
void DropPresence::teardown() {
    for (auto& slot : slots_) {
        slot.view->stop();
        slot.win->orderOut();
    }
    slots_.clear();
    statusAnchor_.reset();
    liveIdx_.reset();
    onboardingWelcomeIdx_.reset();
}

void DropPresence::refreshSlot(std::size_t index) {
    auto& slot = slots_[index];
    const bool active = pending_ != DropState::idle && (!liveIdx_ || *liveIdx_ == index);
    const bool welcoming = onboardingWelcomeActive_ && onboardingWelcomeIdx_ == index;
    // An anchor out of sight hides only a resting drop. Over a full-screen window a bottom slot is
    // hidden while idle, appears when it goes live with a recording, and is hidden again on return
    // to idle.
    const bool show =
        source_.kind != DropPresentationSource::Kind::hidden &&
        !(source_.kind == DropPresentationSource::Kind::statusItem && pending_ == DropState::idle) &&
        (slot.anchorVisible || active || welcoming);
    // Beyond this point there is a real change, so repeated refreshes neither reorder the window
    // nor start or pause the view again.
    if (show == slot.shown) {
        return;
    }
    slot.shown = show;
    if (show) {
        slot.win->orderFrontRegardless();
        slot.view->start();
    } else {
        // The view is paused, not stopped as in teardown, because the slot stays and may be shown
        // again.
        slot.view->pause();
        slot.win->orderOut();
    }
}

} // namespace marlet
