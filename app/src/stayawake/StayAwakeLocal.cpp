// Idle-sleep prevention: the app's own power assertions, the stop rule's checks, and the lid watch.
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "stayawake/StayAwakeState.hpp"

#include <cmath>

namespace marlet::StayAwake {
namespace {

using detail::Lid;
using detail::state;

platform::Power& power() {
    return platform::Desktop::current().power();
}

// An empty answer from clamshellClosed() becomes Lid::unknown, so a Mac whose lid cannot be read
// is not mistaken for one with an open lid.
Lid currentLid() {
    auto closed = clamshellClosed();
    return !closed ? Lid::unknown : *closed ? Lid::closed : Lid::open;
}

// Drops the fraction for the log: 1700000000.9 becomes "1700000000". std::to_string on the double
// itself would print six decimals. The value must be finite and fit a long long.
std::string wholeSeconds(double seconds) {
    return std::to_string(static_cast<long long>(std::floor(seconds)));
}

void cancelLidCheck() {
    // check is a reference to the shared field, so the reset empties the state itself and a second
    // call finds nothing to cancel.
    if (auto& check = state().lidCheck) {
        check->cancel();
        check.reset();
    }
}

// Ends the local hold once currentLocalStep() no longer says hold. It is reached from the timer,
// from a wake and from the end of startMonitoring(), and leaves daemon mode and a switched-off
// mode alone.
void checkLocalStop(std::string_view trigger) {
    if (assumeSupported() || !lidClosedEnabled()) {
        return;
    }
    auto step = currentLocalStep();
    if (step.isHold()) {
        return;
    }
    auto percent = localPowerState();
    setLidClosedEnabled(false);
    setUntil(0);
    detail::releaseDisplay();
    detail::releaseSystem();
    // This also runs inside the timer's own callback, where it invalidates the timer that is
    // calling. The trigger stays readable for the log line below because the callers pass string
    // literals.
    stopMonitoring();
    // A step that is not a hold must carry an endReason. Whatever is not "battery" is logged as an
    // expired deadline, and a missing battery reading is logged as 0%.
    if (*step.endReason == "battery") {
        Log::write("stay-awake: battery reached " + std::to_string(percent ? percent->percent : 0) +
                   "%; normal sleep restored");
    } else {
        Log::write("stay-awake: deadline expired; normal sleep restored (check: " + std::string(trigger) +
                   ")");
    }
}

void runLidCheck() {
    // The item is already running, so it is dropped from the state first; a later cancelLidCheck()
    // then has nothing stale to cancel.
    state().lidCheck.reset();
    // All three conditions are read again because the switch, the assertion or the lid may have
    // changed since the check was queued.
    if (lidClosedEnabled() && hasSystemAssertion() && currentLid() == Lid::closed) {
        platform::Desktop::current().sounds().beep();
        Log::write("stay-awake: lid check passed - closed for 5s while process kept running");
    }
}

void lidClosed(Lid last) {
    detail::releaseDisplay();
    // Just a change from open to closed earns the delayed check and its beep. From Lid::unknown
    // nobody was seen closing the lid, so the display assertion is released and nothing more
    // happens.
    if (last != Lid::open) {
        return;
    }
    cancelLidCheck();
    auto check = platform::WorkItem::make(runLidCheck);
    // The queued item is kept in the state so that opening the lid, going to sleep or stopping the
    // monitoring can cancel it before it beeps.
    state().lidCheck = check;
    platform::DispatchQueue::main().asyncAfter(lidCheckDelay, check);
    Log::write("stay-awake: lid closed; display assertion released; checking process in 5s");
}

void lidOpened() {
    cancelLidCheck();
    if (!keepDisplay()) {
        Log::write("stay-awake: lid opened; display left to sleep as chosen");
    } else if (detail::holdDisplay()) {
        Log::write("stay-awake: lid opened; display assertion restored");
    } else {
        Log::write("stay-awake: lid opened but display assertion could not be restored");
    }
}

void watchLid() {
    Lid lid = currentLid();
    // An unknown reading returns without touching lastLid, so the sequence open, unknown, closed
    // is still handled as open to closed.
    if (assumeSupported() || !lidClosedEnabled() || lid == Lid::unknown) {
        return;
    }
    Lid last = state().lastLid;
    if (lid == last && last != Lid::unknown) {
        return;
    }
    lid == Lid::closed ? lidClosed(last) : lidOpened();
    // Stored after the handler has run. The change is recorded even if the display assertion could
    // not be restored, so later ticks with the same lid position do not retry it.
    state().lastLid = lid;
}

// Turns a refusal into a log line and an empty result, so callers need to handle just "got an id"
// or "got none".
std::optional<std::uint32_t> createAssertion(platform::Power::AssertionType type, const char* name,
                                             std::string_view what) {
    auto id = power().createAssertion(type, name);
    if (!id) {
        Log::write("stay-awake: " + std::string(what) + " assertion failed (IOReturn " +
                   std::to_string(id.error()) + ")");
        return std::nullopt;
    }
    return *id;
}

} // namespace

namespace detail {

void releaseDisplay() {
    // An id of 0 means nothing is held. Zeroing it through the reference makes repeated calls
    // harmless, which the stop and failure paths rely on.
    if (auto& id = state().displayAssertion; id != 0) {
        power().releaseAssertion(id);
        id = 0;
    }
}

void releaseSystem() {
    if (auto& id = state().systemAssertion; id != 0) {
        power().releaseAssertion(id);
        id = 0;
    }
}

bool holdDisplay() {
    if (hasDisplayAssertion()) {
        return true;
    }
    auto id = createAssertion(platform::Power::AssertionType::preventUserIdleDisplaySleep,
                              "Marlet: keep display on while lid is open", "display");
    // A failed creation stores 0, which keeps the rule that a non-zero id is an assertion we must
    // release.
    state().displayAssertion = id.value_or(0);
    return id.has_value();
}

// Checks the battery first, then takes the assertions, then stores the deadline and starts
// monitoring. Each path calls completion once, before the function returns.
void armLocal(const ArmCompletion& completion) {
    const double deadline = deadlineFromNow();
    const int floor = batteryFloor();
    auto power = localPowerState();
    // The floor itself is already too low: with a floor of 20, 20% on battery is refused and 21%
    // goes on. On AC power, or without a battery reading, the floor does not apply.
    if (power && !power->isOnAC && power->percent <= floor) {
        setLidClosedEnabled(false);
        setUntil(0);
        return completion(Failed{InterfaceText(
            TableText{"stayAwake.failed.battery", "Заряд %1$d%% уже достиг выбранного порога %2$d%%"},
            {power->percent, floor})});
    }
    if (!holdSystemAwake(true)) {
        return completion(
            Failed{TableText{"stayAwake.failed.assertion", "macOS не создала запрет сна по бездействию"}});
    }
    // The deadline goes in before startMonitoring(), which runs a stop check before it returns and
    // must not judge this arming by an older deadline.
    setUntil(deadline);
    startMonitoring();
    Log::write("stay-awake: system idle assertion active" +
               (deadline > 0 ? " until " + wholeSeconds(deadline) : std::string(" without deadline")) +
               "; display=" + (hasDisplayAssertion() ? "1" : "0"));
    completion(Armed{deadline});
}

void disarmLocal() {
    // Monitoring stops first, so no lid tick can take the display assertion again after the
    // release. The switch is left as it is.
    stopMonitoring();
    releaseDisplay();
    releaseSystem();
    setUntil(0);
    Log::write("stay-awake: local block released, normal sleep allowed again");
}

bool restoreLocal() {
    // A hold whose end came while the app was not running is cleared here, before any assertion is
    // taken for it.
    if (lidClosedEnabled() && !currentLocalStep().isHold()) {
        setLidClosedEnabled(false);
        setUntil(0);
    }
    // The switch is read again because the block above may have just cleared it; in that case this
    // call releases instead of holding.
    holdSystemAwake(lidClosedEnabled());
    if (lidClosedEnabled()) {
        startMonitoring();
    }
    Log::write(std::string("stay-awake: system idle assertion=") + (hasSystemAssertion() ? "1" : "0") +
               " display=" + (hasDisplayAssertion() ? "1" : "0") +
               " deadline=" + (until() > 0 ? wholeSeconds(until()) : std::string("none")));
    return false;
}

} // namespace detail

// Brings both assertions in line with the switch and the display choice. Calling it again while
// they are held creates no second pair.
bool holdSystemAwake(bool on) {
    if (!on) {
        detail::releaseDisplay();
        detail::releaseSystem();
        return true;
    }
    if (!hasSystemAssertion()) {
        auto id = createAssertion(platform::Power::AssertionType::preventUserIdleSystemSleep,
                                  "Marlet: keep the Mac awake while idle", "system");
        if (!id) {
            return false;
        }
        state().systemAssertion = *id;
    }
    if (!keepDisplay()) {
        detail::releaseDisplay();
    } else if (currentLid() != Lid::closed && !detail::holdDisplay()) {
        detail::releaseDisplay();
        detail::releaseSystem();
        return false;
    }
    return true;
}

void startMonitoring() {
    // Clearing the old timers and observers first makes a repeated start a restart, not a second
    // set. It also means that a call with the switch off ends the monitoring.
    stopMonitoring();
    if (assumeSupported() || !lidClosedEnabled()) {
        return;
    }
    auto& center = platform::Desktop::current().workspace().notificationCenter();
    auto& main = platform::DispatchQueue::main();
    // A deadline can pass while the Mac sleeps, so waking checks at once and does not wait for the
    // next timer tick.
    state().wakeObserver = center.observe(
        std::string(platform::Workspace::didWake),
        [](const platform::Notification&) { checkLocalStop("wake"); }, nullptr, &main);
    state().sleepObserver = center.observe(
        std::string(platform::Workspace::willSleep),
        [](const platform::Notification&) {
            // Without this the pending check could run after the wake and beep for a lid that
            // stayed closed through a sleep.
            cancelLidCheck();
            Log::write("stay-awake: macOS will sleep; lid confirmation sound cancelled");
        },
        nullptr, &main);
    auto& loop = platform::RunLoop::main();
    state().checkTimer = loop.scheduleTimer(
        checkInterval, true, [](platform::Timer&) { checkLocalStop("timer"); },
        platform::RunLoopModes::common());
    // Records the starting position before the lid timer runs, so a lid that is already closed is
    // not reported as just closed.
    state().lastLid = currentLid();
    state().lidTimer = loop.scheduleTimer(
        lidInterval, true, [](platform::Timer&) { watchLid(); }, platform::RunLoopModes::common());
    // This must stay last: the check may call stopMonitoring(), which can take down just what is
    // already stored in the state.
    checkLocalStop("activation");
}

void stopMonitoring() {
    // Pointers to the fields themselves are looped over, so reset() empties the state and not a
    // copy. Empty fields are skipped, so stopping twice is fine.
    for (auto* timer : {&state().checkTimer, &state().lidTimer}) {
        if (*timer) {
            (*timer)->invalidate();
            timer->reset();
        }
    }
    cancelLidCheck();
    state().lastLid = Lid::unknown;
    state().wakeObserver.reset();
    state().sleepObserver.reset();
}

} // namespace marlet::StayAwake
