/*
 * Places one transparent window per display, at the top centre or in a bottom corner, and opens
 * the quick panel when the pointer rests there. Mouse monitors and the windows' own hover events
 * feed trackPointer, which leads through zoneEntered and a short timer to open. A repeating timer
 * runs syncHoverZones to follow changes in displays, full-screen windows and the menu bar. That
 * timer's presence also marks the zones as installed: without it, tracking and syncing return at
 * once.
 */
#include "accessibility/TextWriteTrace.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/ui/Cursor.hpp"
#include "presence/LadderPresence.hpp"
#include "presence/TopPresenceScreenLayout.hpp"
#include "quick/QuickPanelController.hpp"
#include "quick/QuickPanelControllerSupport.hpp"

#include <algorithm>

namespace marlet {
namespace {

// A zone holds its top edge: the pointer pressed against the screen's top still counts.
bool hoverZoneHolds(const platform::Rect& frame, platform::Point p) {
    // The right edge is excluded, so a point on the border of two adjoining frames counts for one
    // of them only: a frame from x 0 to 200 holds 199.9 but not 200.
    return !frame.isEmpty() && frame.minX() <= p.x && p.x < frame.maxX() && frame.minY() <= p.y &&
           p.y <= frame.maxY();
}

bool hoverZoneSameScreen(const std::optional<platform::Screen>& a, const std::optional<platform::Screen>& b) {
    // A missing screen compares as an empty rectangle, so two missing screens count as the same.
    return (a ? a->frame : platform::Rect{}) == (b ? b->frame : platform::Rect{});
}

} // namespace

bool QuickPanelController::pointerInHoverZone(platform::Point point) const {
    return std::ranges::any_of(
        zones_, [&](const auto& zone) { return hoverZoneHolds(zone->window().frame(), point); });
}

std::optional<std::size_t> QuickPanelController::catchingZoneAt(platform::Point point) const {
    // Both lists are bounded, since windows are added and removed before the showing flags are
    // brought to the same length.
    for (std::size_t i = 0; i < zones_.size() && i < zoneShowing_.size(); ++i) {
        if (zoneShowing_[i] && hoverZoneHolds(zones_[i]->window().frame(), point)) {
            return i;
        }
    }
    return std::nullopt;
}

std::shared_ptr<platform::ui::HostingWindow> QuickPanelController::makeZone() {
    platform::Window::Options options;
    // A placeholder size; syncHoverZones gives the window its real frame.
    options.frame = {{0, 0}, {10, 10}};
    options.canBecomeKey = false;
    options.canBecomeMain = false;
    options.level = platform::WindowLevel::statusBar;
    options.collectionBehavior = platform::CollectionBehavior::canJoinAllSpaces |
                                 platform::CollectionBehavior::stationary |
                                 platform::CollectionBehavior::fullScreenAuxiliary;
    platform::ui::HostingWindow::Style style;
    style.opaque = false;
    style.backgroundColor = platform::ui::Color::clear();
    style.hasShadow = false;
    const std::weak_ptr alive(alive_);
    auto zone = platform::ui::HostingWindow::make(std::move(options), platform::ui::View(), style);
    // The handlers belong to the window's own view, so a strong reference in them would keep the
    // window alive through itself. That is also why the window is made with an empty view first
    // and given its real one afterwards.
    const std::weak_ptr<platform::ui::HostingWindow> weakZone(zone);
    zone->setRootView(platform::ui::View()
                          .frame(platform::ui::FlexibleFrame{.maxWidth = platform::ui::infinity,
                                                             .maxHeight = platform::ui::infinity})
                          .contentShape(platform::ui::Shape::rectangle())
                          .onHover([alive, this](bool inside) {
                              if (!alive.lock()) {
                                  return;
                              }
                              // Done on entry, before the panel can open, and again on a tap.
                              if (inside && rememberFrontApp) {
                                  rememberFrontApp();
                              }
                              trackMouseLocation();
                          })
                          .onTap([alive, weakZone, this] {
                              const auto zone = weakZone.lock();
                              if (!alive.lock() || !zone) {
                                  return;
                              }
                              if (rememberFrontApp) {
                                  rememberFrontApp();
                              }
                              // The right button asks for the application menu, not the panel.
                              const auto event = platform::Desktop::current().application().currentEvent();
                              if (event && event->type == platform::EventType::rightMouseUp) {
                                  if (showApplicationMenu) {
                                      showApplicationMenu();
                                  }
                                  return;
                              }
                              toggle(screenOfWindow(zone->window()),
                                     QuickPanelOpeningAnchor::presence(zonePlacement_));
                          }));
    zone->window().setAcceptsMouseMovedEvents(true);
    zone->window().orderFrontRegardless();
    return zone;
}

void QuickPanelController::installHoverZones(DropPlacement placement) {
    // A panel opened from the status item or from another placement would no longer match the
    // zones.
    if (openingAnchor_.isStatusItem() || openingAnchor_.placement() != placement) {
        close(false, "presence position change");
    }
    zonePlacement_ = placement;
    const std::weak_ptr alive(alive_);
    auto& desktop = platform::Desktop::current();
    const auto moveMask = platform::eventMaskBit(platform::EventType::mouseMoved);
    // Installing again, for instance with another placement, keeps the monitors and the timer that
    // exist.
    if (!presenceMoveMonitor_) {
        presenceMoveMonitor_ =
            desktop.inputEvents().addGlobalMonitor(moveMask, [alive, this](const platform::Event&) {
                if (alive.lock()) {
                    trackMouseLocation();
                }
            });
    }
    if (!presenceLocalMoveMonitor_) {
        presenceLocalMoveMonitor_ =
            desktop.application().addLocalMonitor(moveMask, [alive, this](const platform::Event& event) {
                if (alive.lock()) {
                    trackMouseLocation();
                }
                // The event is handed on unchanged; the monitor only watches.
                return std::optional(event);
            });
    }
    // While the panel is open or still closing, its anchor is left alone.
    if (!isOpen_ && !driver_.closing()) {
        openingAnchor_ = QuickPanelOpeningAnchor::presence(placement);
    }
    if (!zoneWatch_) {
        zoneWatch_ =
            platform::RunLoop::main().scheduleTimer(zoneWatchInterval, true, [alive, this](platform::Timer&) {
                if (alive.lock()) {
                    syncHoverZones();
                }
            });
        zoneWatch_->setTolerance(0.2);
    }
    // Has to follow the creation of the timer, without which it would do nothing. It makes the
    // windows right away instead of waiting for the first tick.
    syncHoverZones();
    (void)Log::write(formatString(
        "panel: hover zones %lld - per display, %@",
        {static_cast<std::int64_t>(zones_.size()), std::string(DropPlacements::rawValue(placement))}));
}

void QuickPanelController::removeHoverZones() {
    auto& desktop = platform::Desktop::current();
    if (presenceMoveMonitor_) {
        desktop.inputEvents().removeGlobalMonitor(*presenceMoveMonitor_);
        presenceMoveMonitor_.reset();
    }
    if (presenceLocalMoveMonitor_) {
        desktop.application().removeLocalMonitor(*presenceLocalMoveMonitor_);
        presenceLocalMoveMonitor_.reset();
    }
    // With the zones gone, moving back over a closing panel must not open it again.
    hoverCanReverseClose_ = false;
    stopTimer(hoverPoll_);
    stopTimer(openTimer_);
    overLadder_ = false;
    stopTimer(zoneWatch_);
    for (const auto& zone : zones_) {
        zone->window().orderOut();
    }
    zones_.clear();
    zoneShowing_.clear();
    if (isOpen_) {
        close(true, "hover zone removed");
    }
    (void)Log::write("panel: hover zones removed - presence is not on the drop");
}

platform::Rect QuickPanelController::zoneFrame(const platform::Screen& screen) const {
    const auto& frame = screen.frame;
    if (DropPlacements::isBottom(zonePlacement_)) {
        // The corner is at least 50 pixels wide: 25 points at a scale of 2, unless the layout's
        // corner size is larger. The lower edge is minY because the origin is bottom-left.
        const double side = std::max(TopPresenceScreenLayout::cornerSize, 50 / screen.backingScaleFactor);
        const double x = zonePlacement_ == DropPlacement::bottomLeft ? frame.minX() : frame.maxX() - side;
        return {{x, frame.minY()}, {side, side}};
    }
    const bool notch = screen.auxiliaryTopLeftArea && screen.auxiliaryTopRightArea;
    // With a notch, the zone fills the gap between the two auxiliary areas: if the left one ends
    // at 660 and the right one starts at 850, the centre is 755 and the width 190. Without one, it
    // is 200 wide, or the display's width if that is less; on a display from 0 to 1440 it spans
    // 620 to 820.
    const double cx = notch ? (screen.auxiliaryTopLeftArea->maxX() + screen.auxiliaryTopRightArea->minX()) / 2
                            : frame.minX() + frame.size.width / 2;
    const double w = std::min(frame.size.width, notch ? std::max(0.0, screen.auxiliaryTopRightArea->minX() -
                                                                          screen.auxiliaryTopLeftArea->maxX())
                                                      : 200.0);
    const double m = platform::ui::arrowCursorLengthBelowHotSpot;
    // The strip reaches down to the top inset less the arrow's length below its hot spot: an inset
    // of 32 and a length of 14 give 18. It is at least two pixels high, so a display with no inset
    // still has a strip to hit, 1 point high at a scale of 2.
    const double h =
        std::max(2 / std::max(screen.backingScaleFactor, 1.0), m > 0 ? screen.safeAreaTopInset - m : 0);
    return {{cx - w / 2, frame.maxY() - h}, {w, h}};
}

void QuickPanelController::syncHoverZones() {
    if (!zoneWatch_) {
        return;
    }
    watchOpenWindow();
    const auto screens = platform::Desktop::current().screens().screens();
    // Zones and screens are matched by index, so the counts must agree before the loop below.
    while (zones_.size() > screens.size()) {
        zones_.back()->window().orderOut();
        zones_.pop_back();
    }
    while (zones_.size() < screens.size()) {
        zones_.push_back(makeZone());
    }
    if (zoneShowing_.size() != zones_.size()) {
        // A change in count resets all flags to showing; the loop then corrects them display by
        // display.
        zoneShowing_.assign(zones_.size(), true);
    }
    for (std::size_t i = 0; i < zones_.size(); ++i) {
        const auto& screen = screens[i];
        auto& window = zones_[i]->window();
        const auto frame = zoneFrame(screen);
        if (window.frame() != frame) {
            // The zone's view takes the clicks and the hovering, so it spans the window's new frame.
            zones_[i]->setContentSize(frame.size);
            window.setFrame(frame);
        }
        // A bottom corner is silent under a full-screen window, a top zone while the menu bar is
        // hidden.
        const bool catches = DropPlacements::isBottom(zonePlacement_)
                                 ? !LadderPresence::hasFullScreenWindow(screen)
                                 : LadderPresence::isMenuBarVisible(screen);
        const bool onPanelScreen = targetScreen_ && targetScreen_->frame == screen.frame;
        // The zone on the open panel's own display lets clicks through, while those on other
        // displays keep working so that the panel can be moved there.
        const bool ignores = magicWelcomeActive_ || !catches || (onPanelScreen && isOpen_);
        if (window.ignoresMouseEvents() != ignores) {
            window.setIgnoresMouseEvents(ignores);
        }
        if (catches != zoneShowing_[i]) {
            zoneShowing_[i] = catches;
            QuickPanelSupport::trace([&] {
                return "panel: hover zone on screen " + screen.localizedName +
                       (catches ? " catches" : " silent - no menu bar strip");
            });
        }
        if (!catches && onPanelScreen && isOpen_) {
            close(true, "no menu bar strip");
        }
    }
}

void QuickPanelController::trackMouseLocation() {
    trackPointer(QuickPanelSupport::pointer());
}

void QuickPanelController::trackPointer(platform::Point point) {
    if (!zoneWatch_) {
        return;
    }
    // Checked before the zones, since the panel's frame, widened by the slop, reaches beyond them.
    // Returning to it during a reversible close opens it again.
    if (driver_.closing() && hoverCanReverseClose_ && win_ &&
        QuickPanelSupport::grown(win_->window().frame(), hoverSlop).contains(point)) {
        open();
        return;
    }
    const auto found = catchingZoneAt(point);
    if (!found) {
        // Leaving the zones ends any suppression at once, even if its time has not run out, and
        // drops an opening that was still waiting.
        overLadder_ = false;
        presenceEntryNeedsExit_ = false;
        presenceEntryBlockedUntil_ = 0;
        stopTimer(openTimer_);
        return;
    }
    if (presenceEntryNeedsExit_) {
        return;
    }
    const auto screen = screenOfWindow(zones_[*found]->window());
    // Nothing to do when the panel already stands on this display. A zone whose screen is unknown
    // is treated the same way.
    if (isOpen_ && !driver_.closing() && (!screen || hoverZoneSameScreen(screen, targetScreen_))) {
        return;
    }
    zoneEntered(screen);
}

void QuickPanelController::zoneEntered(std::optional<platform::Screen> entered) {
    const double now = QuickPanelSupport::now();
    // An entry during the blocked time stays refused after that time ends. If the block runs until
    // 100.5, a pointer entering at 100.2 and staying put is still refused at 101 and has to leave
    // first.
    if (now < presenceEntryBlockedUntil_) {
        presenceEntryNeedsExit_ = true;
    }
    if (magicWelcomeActive_ || now < presenceEntryBlockedUntil_ || presenceEntryNeedsExit_) {
        overLadder_ = false;
        stopTimer(openTimer_);
        QuickPanelSupport::trace([] { return std::string("panel/enter: suppressed after instant close"); });
        return;
    }
    const auto screen = screenOrFallback(entered);
    if (isOpen_ && !hoverZoneSameScreen(screen, targetScreen_)) {
        close(true, "moved to another display");
    }
    openingAnchor_ = QuickPanelOpeningAnchor::presence(zonePlacement_);
    // An open panel keeps its target screen; only a panel that is not open takes the new one.
    if (!isOpen_) {
        targetScreen_ = screen;
    }
    overLadder_ = true;
    lastInside_ = now;
    if (driver_.closing() && hoverCanReverseClose_) {
        // The pointer's moves inside the zone call this again and again. The check for a running
        // timer keeps them from restarting the delay.
        open();
    } else if (!isOpen_ && !openTimer_) {
        openTimer_ = platform::RunLoop::main().scheduleTimer(
            openDelay, false,
            [alive = std::weak_ptr(alive_), this](platform::Timer&) {
                if (alive.lock()) {
                    openTimerFired();
                }
            },
            platform::RunLoopModes::common());
    }
}

void QuickPanelController::openTimerFired() {
    // Cleared first, so that a later entry can start a new delay whichever way this one ends.
    openTimer_.reset();
    if (!overLadder_ || magicWelcomeActive_) {
        return;
    }
    // The pointer is read again because it may have left, or the zone gone silent, without a move
    // being reported.
    const auto found = catchingZoneAt(QuickPanelSupport::pointer());
    if (!found) {
        return;
    }
    const auto screen = screenOfWindow(zones_[*found]->window());
    // The zone must still be on the display chosen at entry. If its screen is unknown, opening
    // goes ahead only when no target was set either.
    if (screen ? !(targetScreen_ && targetScreen_->frame == screen->frame) : targetScreen_.has_value()) {
        return;
    }
    open();
}

void QuickPanelController::beginMagicWelcome() {
    // Set before the close, so that entries arriving meanwhile are refused.
    magicWelcomeActive_ = true;
    stopTimer(openTimer_);
    overLadder_ = false;
    close(false, "other");
    // A close that is still running is completed here, so that the zones are not removed halfway
    // through it.
    if (driver_.closing()) {
        driver_.finish();
        finishClose();
    }
    removeHoverZones();
}

void QuickPanelController::refreshMagicWelcomeZones() {
    if (!magicWelcomeActive_) {
        return;
    }
    // A pointer already resting in a zone must leave it before it can open the panel. This looks
    // at silent zones too, and needs the windows in place, as it is false when there are none.
    presenceEntryNeedsExit_ = pointerInHoverZone(QuickPanelSupport::pointer());
    // Cleared before the sync, which would otherwise leave the zones ignoring the mouse.
    magicWelcomeActive_ = false;
    syncHoverZones();
}

} // namespace marlet
