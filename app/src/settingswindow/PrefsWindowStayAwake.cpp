// The keep-awake page's actions through the keep-awake owner; every one but the quick-menu button
// ends in a refresh of the page's fields, at once or when the owner's step completes.
#include "common/Log.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "settingswindow/PrefsWindow.hpp"

namespace marlet {
namespace {

// After switching off, the daemon lets the Mac sleep again only a while later.
constexpr double afterDisarmRefreshDelay = 6.0;

} // namespace

// The window may be gone by the time the owner finishes, so the completion carries a token from
// lifetime() and touches `this` only while that token still locks. The result is ignored here;
// toggleStayAwake is the caller that hands its result to stayAwakeArmed.
StayAwake::ArmCompletion PrefsWindow::refreshWhenArmed() {
    return [this, alive = lifetime()](const StayAwake::ArmResult&) {
        if (alive.lock()) {
            refreshStayAwake();
        }
    };
}

void PrefsWindow::toggleStayAwake() {
    // The direction comes from what the page showed, so the press turns the shown value round even
    // if the stored one differs.
    const bool was = state_.stayAwakeOn.get();
    StayAwake::setLidClosedEnabled(!was);
    state_.stayAwakeOn.set(!was);
    Log::write(std::string("stay-awake: checkbox ") + (was ? "off" : "on"));
    if (was) {
        // Switching off refreshes twice: at once, and again after the 6 second delay, because the
        // first reading can come before the daemon has let go.
        StayAwake::disarm();
        refreshStayAwake();
        platform::DispatchQueue::main().asyncAfter(afterDisarmRefreshDelay, [this, alive = lifetime()] {
            if (alive.lock()) {
                refreshStayAwake();
            }
        });
        return;
    }
    // Both writes come before arm(), so a completion that runs early is not overwritten by them.
    state_.stayAwakeUsable.set(false);
    state_.stayAwakeError.set(InterfaceText());
    StayAwake::arm([this, alive = lifetime()](const StayAwake::ArmResult& result) {
        if (alive.lock()) {
            stayAwakeArmed(result);
        }
    });
}

// Armed clears the error. Any other outcome undoes the switch, but just Failed carries a reason to
// show; for the rest the error stays empty, as toggleStayAwake left it.
void PrefsWindow::stayAwakeArmed(const StayAwake::ArmResult& result) {
    if (std::holds_alternative<StayAwake::Armed>(result)) {
        state_.stayAwakeError.set(InterfaceText());
    } else {
        // toggleStayAwake stored the switch as on before arming, so a failed arm has to take it
        // back and drop the hold, or the setting would claim a state that was not reached.
        StayAwake::setLidClosedEnabled(false);
        (void)StayAwake::holdSystemAwake(false);
        if (const auto* failed = std::get_if<StayAwake::Failed>(&result)) {
            state_.stayAwakeError.set(StayAwake::failureText(failed->reason));
        }
    }
    refreshStayAwake();
}

void PrefsWindow::rearmStayAwakeIfActive() {
    // Both conditions are needed: with the switch off or nothing held, the new value is merely
    // stored and the page refreshed, so changing a duration does not start a hold by itself.
    if (StayAwake::lidClosedEnabled() && StayAwake::isHolding()) {
        StayAwake::disarm();
        StayAwake::arm(refreshWhenArmed());
    } else {
        refreshStayAwake();
    }
}

void PrefsWindow::setStayAwakeHours(int hours) {
    StayAwake::setHours(hours);
    state_.stayAwakeHours.set(hours);
    // The log quotes the value read back from the owner, where 0 stands for no time limit.
    const int stored = StayAwake::hours();
    Log::write("stay-awake: duration " +
               (stored == 0 ? std::string("unlimited") : std::to_string(stored) + " h"));
    rearmStayAwakeIfActive();
}

void PrefsWindow::setStayAwakeBatteryFloor(int percent) {
    StayAwake::setBatteryFloor(percent);
    state_.stayAwakeFloor.set(percent);
    Log::write("stay-awake: battery floor " + std::to_string(StayAwake::batteryFloor()) + "%");
    rearmStayAwakeIfActive();
}

void PrefsWindow::setStayAwakeKeepDisplay(bool on) {
    StayAwake::setKeepDisplay(on);
    // The running hold takes or drops the display assertion; the deadline stays as armed.
    if (StayAwake::lidClosedEnabled() && StayAwake::isHolding()) {
        (void)StayAwake::holdSystemAwake(true);
    }
    refreshStayAwake();
    Log::write(std::string("stay-awake: display ") + (on ? "keep on" : "may sleep"));
}

void PrefsWindow::toggleStayAwakeMenuButton() {
    StayAwake::setMenuButtonEnabled(!StayAwake::menuButtonEnabled());
    state_.stayAwakeMenuButton.set(StayAwake::menuButtonEnabled());
    services_.refreshQuickPanelKeepAwake();
}

void PrefsWindow::rearmStayAwake() {
    StayAwake::arm(refreshWhenArmed());
}

void PrefsWindow::releaseOrphanedStayAwake() {
    // The switch and the hold are cleared before the manual release is asked for, and the page is
    // refreshed whatever that release reports.
    StayAwake::setLidClosedEnabled(false);
    (void)StayAwake::holdSystemAwake(false);
    StayAwake::releaseManually([this, alive = lifetime()](const std::optional<std::string>&) {
        if (alive.lock()) {
            refreshStayAwake();
        }
    });
}

} // namespace marlet
