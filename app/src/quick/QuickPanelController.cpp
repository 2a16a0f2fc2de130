/*
 * Runs the quick panel's life cycle: opening, following the pointer, closing, and checking that
 * the window agrees with the state. Clicks, the pointer and the meeting offer lead to open(),
 * which shows the window and starts the hover poll and the event monitors; those in turn lead to
 * close(). An animated close clears isOpen_ at once but hides the windows only in finishClose(),
 * so a closed state with driver_.closing() true is a normal stage, from which open() can turn
 * back. Timer and monitor callbacks check a weak reference to alive_ before touching the
 * controller.
 */
#include "quick/QuickPanelController.hpp"

#include "accessibility/TextWriteTrace.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "clipboard/ClipboardPopup.hpp"
#include "common/Log.hpp"
#include "common/StringFormat.hpp"
#include "dictation/DictationHistory.hpp"
#include "feedback/FeedbackFormSession.hpp"
#include "feedback/FeedbackWindowController.hpp"
#include "meetings/MeetingCapture.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "presence/LadderPresence.hpp"
#include "quick/QuickFlyoutPanel.hpp"
#include "quick/QuickPanelCardServices.hpp"
#include "quick/QuickPanelControllerSupport.hpp"
#include "quick/UnfoldShape.hpp"
#include "settings/SettingsWindowOpener.hpp"

#include <utility>

namespace marlet {

QuickPanelController& QuickPanelController::shared() {
    return platform::Platform::current().shared<QuickPanelController>();
}

QuickPanelController::QuickPanelController()
    : state_(std::make_shared<QuickPanelState>(ClipboardManager::shared())), driver_(QuickPanelSupport::now) {
}

// The monitors' handlers hold the controller weakly and go quiet with it.
QuickPanelController::~QuickPanelController() {
    for (auto* timer : {&openTimer_, &hoverPoll_, &closeWatch_, &zoneWatch_, &pingTimer_}) {
        stopTimer(*timer);
    }
}

// Takes the member by reference and empties it, so stopping a timer twice, or one that was never
// started, does no harm.
void QuickPanelController::stopTimer(std::shared_ptr<platform::Timer>& timer) {
    if (timer) {
        timer->invalidate();
        timer.reset();
    }
}

// Picks the given screen, then the one with the notch, then the main one. The result can still be
// empty when there is no main screen, and callers have to allow for that.
std::optional<platform::Screen>
QuickPanelController::screenOrFallback(const std::optional<platform::Screen>& screen) const {
    if (screen) {
        return screen;
    }
    if (auto notch = LadderPresence::notchScreen()) {
        return notch;
    }
    return platform::Desktop::current().screens().mainScreen();
}

std::optional<platform::Screen> QuickPanelController::screenOfWindow(const platform::Window& window) const {
    const auto frame = window.frame();
    // The centre decides, so a window across two displays belongs to one of them. A window at x
    // 1800 with width 400 has its centre at 2000, past a display that ends at 1920.
    const platform::Point centre{frame.minX() + frame.size.width / 2, frame.minY() + frame.size.height / 2};
    for (const auto& screen : platform::Desktop::current().screens().screens()) {
        if (screen.frame.contains(centre)) {
            return screen;
        }
    }
    return std::nullopt;
}

void QuickPanelController::open() {
    ClipboardPopup::shared().close();
    if (magicWelcomeActive_) {
        return;
    }
    stopTimer(openTimer_);
    // Read before anything below changes the driver, which needs to know whether this opening
    // turns back a close in progress.
    const bool wasClosing = driver_.closing();
    // Only a missing target is filled in here. A screen chosen by toggle() or showMeetingOffer()
    // before the call is kept.
    if (!targetScreen_) {
        targetScreen_ = screenOrFallback(std::nullopt);
        if (!targetScreen_) {
            return;
        }
    }
    // The front application is noted before the panel's window is ordered front, so the paste
    // actions have a place to go back to.
    if (rememberFrontApp) {
        rememberFrontApp();
    }
    state_->refresh();
    state_->closeFlyout();
    stopTimer(closeWatch_);
    auto& window = ensurePanelWindow(*targetScreen_).window();
    // The frame is set before the window is ordered front, so it does not show at an outdated
    // place or size.
    relayout("show");
    window.setCollectionBehavior(floatingPanelCollectionBehavior);
    window.orderFrontRegardless();
    isOpen_ = true;
    syncHoverZones();
    hoverCanReverseClose_ = false;
    driver_.open(wasClosing);
    stopTimer(hoverPoll_);
    // The grace period starts at the opening, so a panel opened with the pointer elsewhere is not
    // closed by the first poll.
    lastInside_ = QuickPanelSupport::now();
    hoverPoll_ = platform::RunLoop::main().scheduleTimer(
        hoverPollInterval, true,
        [alive = std::weak_ptr(alive_), this](platform::Timer&) {
            if (alive.lock()) {
                pollHover();
            }
        },
        platform::RunLoopModes::common());
    hoverPoll_->setTolerance(0.03);
    startReadinessPing();
    // open() can run while the monitors are still installed. Removing them first prevents a second
    // set whose tokens would overwrite the first.
    removeEventMonitors();
    installEventMonitors();
    const auto frame = window.frame();
    (void)Log::write(formatString("panel: opened %@, screen %@, dictations %lld, clipboard %lld",
                                  {QuickPanelSupport::frameText(frame), targetScreen_->localizedName,
                                   static_cast<std::int64_t>(state_->history.get().size()),
                                   static_cast<std::int64_t>(state_->clips.get().size())}));
}

void QuickPanelController::close(bool animated, std::string_view reason, bool pointerLeft) {
    ClipboardPopup::shared().close();
    // Closing twice is harmless: during the animation isOpen_ is already false, so a second call
    // does not restart it. The clipboard popup is closed in either case.
    if (!isOpen_) {
        return;
    }
    QuickPanelSupport::trace([&] {
        return "panel: closed (" + std::string(reason) + ")" + (animated ? "" : ", instantly") + ", screen " +
               (targetScreen_ ? targetScreen_->localizedName : "?");
    });
    const double at = QuickPanelSupport::now();
    closeStartedAt_ = at;
    stopTimer(closeWatch_);
    // A backstop for the animation: should its end never hide the window, watchClosedWindow() does
    // so later.
    closeWatch_ = platform::RunLoop::main().scheduleTimer(
        closeWatchInterval, true,
        [alive = std::weak_ptr(alive_), this](platform::Timer&) {
            if (alive.lock()) {
                watchClosedWindow();
            }
        },
        platform::RunLoopModes::common());
    closeWatch_->setTolerance(0.2);
    stopTimer(openTimer_);
    // Only an animated close caused by the pointer leaving can be reversed by hovering. In that
    // case the poll keeps running through the animation to notice the return.
    hoverCanReverseClose_ = animated && pointerLeft;
    if (!hoverCanReverseClose_) {
        stopTimer(hoverPoll_);
        // After any other close the pointer may be resting on a hover zone, which would open the
        // panel again at once. This records that it has to leave first.
        presenceEntryNeedsExit_ = pointerInHoverZone(QuickPanelSupport::pointer());
    }
    if (pointerLeft) {
        presenceEntryBlockedUntil_ = 0;
        presenceEntryNeedsExit_ = false;
    } else if (presenceEntryNeedsExit_) {
        // The block lasts 0.6 s from the close and never shortens a longer one: a close at 10.0
        // gives 10.6, while an existing 11.0 stays.
        presenceEntryBlockedUntil_ = std::max(presenceEntryBlockedUntil_, at + presenceEntryBlock);
    } else {
        presenceEntryBlockedUntil_ = 0;
    }
    stopTimer(pingTimer_);
    // The generation number changes with every close, so an answer to a probe begun during this
    // opening can be told from a later one.
    ++readinessGeneration_;
    readinessProbeID_.reset();
    removeEventMonitors();
    if (flyoutWin_) {
        flyoutWin_->window().orderOut();
    }
    state_->closeFlyout();
    // Must be cleared before finishClose() can run, as that returns early while the panel counts
    // as open.
    isOpen_ = false;
    offerHoldsOpen_ = false;
    if (animated) {
        driver_.close([alive = std::weak_ptr(alive_), this] {
            if (alive.lock()) {
                finishClose();
            }
        });
    } else {
        driver_.finish();
        finishClose();
    }
}

void QuickPanelController::finishClose() {
    // open() may have turned the close back before the animation's callback arrived; the windows
    // must then stay.
    if (isOpen_) {
        return;
    }
    const bool reversible = std::exchange(hoverCanReverseClose_, false);
    stopTimer(hoverPoll_);
    stopTimer(closeWatch_);
    if (flyoutWin_) {
        flyoutWin_->window().orderOut();
    }
    if (win_) {
        win_->window().orderOut();
    }
    // A status item anchor holds only for one opening. Afterwards the panel belongs to the drop
    // again.
    openingAnchor_ = QuickPanelOpeningAnchor::presence(zonePlacement_);
    syncHoverZones();
    if (reversible) {
        // The pointer may have come to rest on a zone during the animation, and without a movement
        // no event would report it, so its position is handed over here.
        trackPointer(QuickPanelSupport::pointer());
    }
}

void QuickPanelController::toggle(std::optional<platform::Screen> screen, QuickPanelOpeningAnchor anchor) {
    stopTimer(openTimer_);
    overLadder_ = false;
    if (isOpen_) {
        // With no target the empty rectangle is compared, which differs from any real display's
        // frame.
        const platform::Rect target = targetScreen_ ? targetScreen_->frame : platform::Rect{};
        if (screen && screen->frame != target) {
            // The close is instant, so finishClose() runs inside it and resets the anchor. The new
            // screen and anchor are therefore set after it, not before.
            close(false, "click on another display's strip");
            targetScreen_ = screen;
            openingAnchor_ = anchor;
            open();
            return;
        }
        close(true, "click on the strip");
        return;
    }
    // No screen means that the previous target stays in use.
    if (screen) {
        targetScreen_ = screen;
    }
    openingAnchor_ = anchor;
    open();
}

void QuickPanelController::stripClick(std::optional<platform::Screen> screen) {
    toggle(std::move(screen), QuickPanelOpeningAnchor::presence(zonePlacement_));
}

void QuickPanelController::statusItemClick(std::optional<platform::Screen> screen, platform::Rect button) {
    toggle(std::move(screen), QuickPanelOpeningAnchor::statusItem(button));
}

void QuickPanelController::openSettings(V4Page page) {
    close("Settings opened");
    SettingsWindowOpener::shared().showPage(page);
}

void QuickPanelController::openFeedback() {
    close("feedback opened");
    FeedbackWindowController::shared().show();
}

void QuickPanelController::pasteLastDictation() {
    // The text is fetched before closing, since with nothing to paste the panel has to stay open.
    auto text = DictationHistory::firstPasteable(DictationHistory::snapshot(), DictationHistory::isEnabled());
    if (!text) {
        state_->lastDictation.set(std::nullopt);
        return;
    }
    // This close is instant, so the windows are ordered out before the paste callback runs.
    close("paste last dictation");
    if (const auto& paste = QuickPanelCardServices::shared().paste) {
        paste(*text, "last dictation");
    }
}

// Decides every 0.1 s whether the pointer still holds the panel open. The closing stage is handled
// first because isOpen_ is already false then. The panel, the hover zone, the opening anchor, a
// visible flyout and a held aim towards a flyout all renew the grace period.
void QuickPanelController::pollHover() {
    const platform::Point p = QuickPanelSupport::pointer();
    const bool inPanel = win_ && QuickPanelSupport::grown(win_->window().frame(), hoverSlop).contains(p);
    const bool inFlyout = flyoutWin_ && flyoutWin_->window().isVisible() &&
                          QuickPanelSupport::grown(flyoutWin_->window().frame(), hoverSlop).contains(p);
    const double at = QuickPanelSupport::now();
    const bool aiming = state_->isFlyoutAimHeld(at);
    const bool inZone = pointerInHoverZone(p);
    const bool onItem = openingAnchor_.contains(p);
    if (driver_.closing()) {
        if (hoverCanReverseClose_ && (inZone || inPanel || onItem)) {
            open();
        }
        return;
    }
    if (!isOpen_) {
        stopTimer(hoverPoll_);
        return;
    }
    if (inPanel) {
        lastInside_ = at;
        // Once the pointer has been on the panel, the meeting offer no longer holds it open, and
        // leaving closes it as usual.
        offerHoldsOpen_ = false;
        return;
    }
    if (inZone || onItem || aiming || inFlyout) {
        lastInside_ = at;
        return;
    }
    // An unseen meeting offer or pinned feedback keeps the panel open wherever the pointer is.
    if (offerHoldsOpen_ || state_->feedbackPinned.get()) {
        return;
    }
    if (!state_->flyout().get()) {
        // With the pointer last inside at 10.0, the poll at 10.3 still waits, since 0.3 is under
        // 0.32, and the one at 10.4 closes the panel.
        if (at - lastInside_ > closeDelay) {
            close(true, "cursor left", true);
        }
        return;
    }
    QuickPanelSupport::trace(
        [] { return std::string("panel/leave: cursor outside the expanded window, closing at once"); });
    // With a flyout open there is no grace period and no animation, so this close cannot be
    // reversed by hovering.
    close(false, "cursor outside the expanded window", true);
}

void QuickPanelController::mouseEntered() {
    lastInside_ = QuickPanelSupport::now();
    // Turns a reversible close back without waiting for the next poll. The pointer's position is
    // checked as well, not just the event.
    if (driver_.closing() && hoverCanReverseClose_ && win_ &&
        QuickPanelSupport::grown(win_->window().frame(), hoverSlop).contains(QuickPanelSupport::pointer())) {
        open();
    }
}

void QuickPanelController::installEventMonitors() {
    auto& desktop = platform::Desktop::current();
    const std::weak_ptr alive(alive_);
    const auto moveMask = platform::eventMaskBit(platform::EventType::mouseMoved);
    const auto trackAim = [alive, this] {
        if (alive.lock() && isOpen_) {
            state_->trackFlyoutAim(QuickPanelSupport::pointer(), QuickPanelSupport::now());
        }
    };
    aimGlobalMoveMon_ =
        desktop.inputEvents().addGlobalMonitor(moveMask, [trackAim](const platform::Event&) { trackAim(); });
    aimLocalMoveMon_ =
        desktop.application().addLocalMonitor(moveMask, [trackAim](const platform::Event& event) {
            // The event is passed on unchanged; this monitor only observes.
            trackAim();
            return std::optional(event);
        });
    const auto actionMask = platform::eventMaskBit(platform::EventType::leftMouseDown) |
                            platform::eventMaskBit(platform::EventType::rightMouseDown) |
                            platform::eventMaskBit(platform::EventType::keyDown);
    aimLocalActionMon_ = desktop.application().addLocalMonitor(
        actionMask, [alive, this](const platform::Event& event) -> std::optional<platform::Event> {
            if (alive.lock() && handleLocalAction(event)) {
                // Returning nothing swallows the event, which happens only for the Escape that
                // closes pinned feedback.
                return std::nullopt;
            }
            return event;
        });
    const auto clickMask = platform::eventMaskBit(platform::EventType::leftMouseDown) |
                           platform::eventMaskBit(platform::EventType::rightMouseDown);
    outsideMon_ = desktop.inputEvents().addGlobalMonitor(clickMask, [alive, this](const platform::Event&) {
        if (!alive.lock()) {
            return;
        }
        // A click on the anchor is left to toggle(). If it closed the panel here first, toggle()
        // would find it closed and open it again.
        if (openingAnchor_.contains(QuickPanelSupport::pointer()) || offerHoldsOpen_) {
            return;
        }
        close(true, "click outside");
    });
    keyMon_ = desktop.inputEvents().addGlobalMonitor(platform::eventMaskBit(platform::EventType::keyDown),
                                                     [alive, this](const platform::Event& event) {
                                                         if (!alive.lock()) {
                                                             return;
                                                         }
                                                         // Any key cancels the aim towards a flyout, while
                                                         // only Escape closes the panel.
                                                         state_->cancelFlyoutAim();
                                                         if (event.keyCode() == platform::KeyCode::escape) {
                                                             close(true, "Esc");
                                                         }
                                                     });
}

void QuickPanelController::removeEventMonitors() {
    auto& desktop = platform::Desktop::current();
    for (auto* token : {&outsideMon_, &keyMon_, &aimGlobalMoveMon_}) {
        if (*token) {
            desktop.inputEvents().removeGlobalMonitor(**token);
            token->reset();
        }
    }
    for (auto* token : {&aimLocalMoveMon_, &aimLocalActionMon_}) {
        if (*token) {
            desktop.application().removeLocalMonitor(**token);
            token->reset();
        }
    }
    // The aim is fed by the monitors just removed, so it is dropped with them.
    state_->cancelFlyoutAim();
    flyoutAimSource_.reset();
}

bool QuickPanelController::handleLocalAction(const platform::Event& event) {
    state_->cancelFlyoutAim();
    // The aim is cancelled for every click and key, but only Escape with feedback pinned is
    // consumed; the rest goes on to the panel's controls.
    if (event.type != platform::EventType::keyDown || event.keyCode() != platform::KeyCode::escape ||
        !state_->feedbackPinned.get()) {
        return false;
    }
    escapeFeedback();
    return true;
}

void QuickPanelController::escapeFeedback() {
    if (!state_->feedbackPinned.get()) {
        return;
    }
    (void)state_->saveFeedbackDraft();
    state_->feedbackPinned.set(false);
    state_->closeFlyout();
    close(false, "feedback Esc");
}

void QuickPanelController::showMeetingOffer() {
    if (!MeetingCapture::shared().isRecording()) {
        return;
    }
    // The flag is set before the checks below, so the offer stays in the model even when the panel
    // cannot open now.
    state_->meetingEndOffer.set(true);
    if (isOpen_) {
        relayout("meeting offer");
        return;
    }
    if (magicWelcomeActive_) {
        return;
    }
    // Set before open(), so that the first poll already sees the hold although the pointer is
    // elsewhere.
    offerHoldsOpen_ = true;
    openingAnchor_ = QuickPanelOpeningAnchor::presence(zonePlacement_);
    targetScreen_ = screenOrFallback(std::nullopt);
    open();
    // open() gives up when no screen is found; the hold must not remain for a later opening.
    if (!isOpen_) {
        offerHoldsOpen_ = false;
    }
}

void QuickPanelController::withdrawMeetingOffer() {
    // The hold is taken before any return, so it ends even when no offer is showing. If it was
    // still set, the pointer never reached the panel, which was opened just for the offer and
    // closes with it. Otherwise the panel stays and only its layout changes.
    const bool held = std::exchange(offerHoldsOpen_, false);
    if (!state_->meetingEndOffer.get()) {
        return;
    }
    state_->meetingEndOffer.set(false);
    if (!isOpen_) {
        return;
    }
    if (held) {
        close(true, "meeting offer withdrawn");
    } else {
        relayout("meeting offer");
    }
}

void QuickPanelController::runOnMainQueue(std::function<void()> work) {
    // The work is queued rather than run in place, so a caller on the main thread finishes its own
    // step first.
    platform::DispatchQueue::main().async(std::move(work));
}

void QuickPanelController::watchOpenWindow() {
    if (!win_) {
        // Zero stands for no mismatch being timed.
        mismatchSince_ = 0;
        return;
    }
    const double at = QuickPanelSupport::now();
    if (!isOpen_ || win_->window().isVisible()) {
        mismatchSince_ = 0;
        mismatchLogged_ = 0;
        return;
    }
    if (mismatchSince_ == 0) {
        mismatchSince_ = at;
    }
    // A mismatch is logged after more than 2 s and then at most once in 30 s. One that starts at
    // 100 is first logged just after 102 and again after about 132.
    if (at - mismatchSince_ > 2 && at - mismatchLogged_ > 30) {
        mismatchLogged_ = at;
        QuickPanelSupport::trace([&] {
            return formatString(
                "panel/mismatch: state is open, but no window on screen, for %lld s, %@, screen %@",
                {QuickPanelSupport::whole(at - mismatchSince_),
                 QuickPanelSupport::frameText(win_->window().frame()),
                 targetScreen_ ? targetScreen_->localizedName : "?"});
        });
    }
}

void QuickPanelController::watchClosedWindow() {
    // The watch ends itself once the window is gone or the panel is open again.
    if (!win_ || isOpen_ || !win_->window().isVisible()) {
        stopTimer(closeWatch_);
        return;
    }
    const double since = QuickPanelSupport::now() - closeStartedAt_;
    // With a tick every 0.5 s, the animation gets a little over 2 s before the window is removed
    // by force.
    if (since <= 2) {
        return;
    }
    QuickPanelSupport::trace([&] {
        const auto screen = screenOfWindow(win_->window());
        const std::string name = screen          ? screen->localizedName
                                 : targetScreen_ ? targetScreen_->localizedName
                                                 : "?";
        return formatString(
            "panel/mismatch: window stayed on screen %lld s after close, removing - %@, screen %@, "
            "close progress %.2f",
            {QuickPanelSupport::whole(since), QuickPanelSupport::frameText(win_->window().frame()), name,
             driver_.t.get()});
    });
    // The driver is brought to its end state first, so it no longer counts as closing when the
    // zones are synchronised.
    driver_.finish();
    if (flyoutWin_) {
        flyoutWin_->window().orderOut();
    }
    win_->window().orderOut();
    stopTimer(closeWatch_);
    syncHoverZones();
}

} // namespace marlet
