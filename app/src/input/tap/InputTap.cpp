#include "input/tap/InputTap.hpp"

#include "accessibility/AccessibilityGrant.hpp"
#include "accessibility/PrivacyPermission.hpp"
#include "common/Log.hpp"
#include "common/MarletRuntimeSafety.hpp"
#include "diagnostics/CrashDiagnostics.hpp"
#include "input/InputRouter.hpp"
#include "input/shortcuts/ShortcutRecorderSession.hpp"
#include "input/tap/EventTaps.hpp"
#include "input/tap/ExecutableHandover.hpp"
#include "input/tap/InputTapPresence.hpp"
#include "input/tap/InputTapRecovery.hpp"
#include "input/tap/InputTapThread.hpp"
#include "input/tap/InputTapWatchdog.hpp"
#include "input/tap/LoginConsole.hpp"
#include "input/tap/RunningExecutable.hpp"
#include "input/tap/SwallowedKeys.hpp"
#include "input/tap/TapFuse.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/DistributedNotifications.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <limits>
#include <vector>

namespace marlet {
namespace {

constexpr double healthInterval = 0.5;
constexpr double clickTapRetryInterval = 5;
constexpr std::string_view systemSettings = "com.apple.systempreferences";

struct Health {
    std::shared_ptr<platform::Timer> timer;
    std::vector<platform::NotificationCenter::Token> workspaceObservers;
    std::vector<platform::NotificationCenter::Token> distributedObservers;
    platform::NotificationCenter::Token permissionObserver;
    std::optional<bool> lastTrust;
    std::optional<bool> lastBlocked;
    std::optional<InputTapPresence::Refusal> lastPresence; // none: allowed
    bool settleLogged = false;
    double lastClickTapAttempt = -std::numeric_limits<double>::infinity();
    InputTapActivationPolicy policy;
    InputTapEffects effects = InputTapEffects::live();
};

Health& health() {
    return platform::Platform::current().shared<Health>();
}

InputTapHeartbeat& heartbeat() {
    return InputTapWatchdog::shared().heartbeat();
}

void tellWhetherLive() {
    health().effects.tapLive(isKeyboardTapEnabled());
}

void observeSessionAndWake(Health& state) {
    using platform::Workspace;
    auto& workspace = platform::Desktop::current().workspace();
    auto observe = [&](std::string_view name, std::function<void()> block) {
        state.workspaceObservers.push_back(workspace.notificationCenter().observe(
            std::string(name), [block](const platform::Notification&) { block(); }, nullptr,
            &platform::DispatchQueue::main()));
    };
    observe(Workspace::sessionDidResignActive, checkInputTap);
    observe(Workspace::sessionDidBecomeActive, [] {
        TapFuse::noteWake(platform::Clock::active().uptime());
        checkInputTap();
    });
    observe(Workspace::didWake, [] { TapFuse::noteWake(platform::Clock::active().uptime()); });
    observe(Workspace::screensDidWake, [] { TapFuse::noteWake(platform::Clock::active().uptime()); });
    auto& distributed = platform::DistributedNotifications::shared();
    for (bool locked : {true, false}) {
        state.distributedObservers.push_back(distributed.observe(
            locked ? "com.apple.screenIsLocked" : "com.apple.screenIsUnlocked",
            [locked](const platform::Notification&) { TapFuse::noteScreenLock(locked, platform::Clock::active().uptime()); }));
    }
}

// A hang charged to the fuse, with its breadcrumb.
bool payUnreported(double now) {
    CrashDiagnostics::record(CrashDiagnosticEvent::tapUnreportedDisable);
    return TapFuse::record(TapFuse::Reason::unreported, now);
}

void recoverFromStall(double now) {
    auto& paid = EventTaps::shared().recoveryPaid;
    const auto step = InputTapRecovery::stallStep(
        paid, heartbeat().isTripped(), [now] { return TapFuse::record(TapFuse::Reason::mainStall, now); },
        [now] { heartbeat().resume(now); });
    if (step == InputTapRecovery::StallStep::none) {
        return;
    }
    Log::write("input tap: watchdog removed the event tap on a main thread stall; at the trip main thread: " +
               heartbeat().takeTripActivity().value_or("—"));
    if (step == InputTapRecovery::StallStep::fuseRefused) {
        removeEventTaps("main thread stalled, recovery budget exhausted");
    }
}

// The presence verdict: none when the tap is allowed, else the refusal; changes are logged.
std::optional<InputTapPresence::Refusal> checkPresence(Health& state, double now) {
    auto refusal = InputTapPresence::refusal(LoginConsole::isOnConsole(), RunningExecutable::isIntact());
    if (refusal == InputTapPresence::Refusal::executableReplaced) {
        const bool busy = state.effects.isBusy();
        ExecutableHandover::attempt(busy, state.effects.pendingReturnCount(), now);
        if (ExecutableHandover::keepsTapWhileBusy(busy, now)) {
            refusal.reset();
        }
    }
    if (!refusal && state.lastPresence) {
        state.lastPresence.reset();
        Log::write("input tap: session on console, executable intact - tap allowed");
    } else if (refusal && refusal != state.lastPresence) {
        state.lastPresence = refusal;
        Log::write("input tap: no tap - " + std::string(InputTapPresence::text(*refusal)));
    }
    return refusal;
}

void noteTransitions(Health& state, bool trusted, bool blocked) {
    if (state.lastTrust != trusted) {
        state.lastTrust = trusted;
        CrashDiagnostics::record(trusted ? CrashDiagnosticEvent::accessibilityGranted
                                         : CrashDiagnosticEvent::accessibilityUnavailable);
    }
    if (state.lastBlocked != blocked) {
        state.lastBlocked = blocked;
        CrashDiagnostics::record(blocked ? CrashDiagnosticEvent::setupPaused
                                         : CrashDiagnosticEvent::setupFinished);
    }
}

// The keyboard tap may exist: keep, restore or install it.
void keepTap(Health& state, double now) {
    auto& taps = EventTaps::shared();
    SwallowedKeys::prune(now);
    if (taps.keyboardTap && !taps.clickTap && now - state.lastClickTapAttempt >= clickTapRetryInterval) {
        state.lastClickTapAttempt = now;
        if (auto* loop = InputTapThread::shared().loop()) {
            installClickTap(*loop);
        }
    }
    if (taps.keyboardTap && !taps.keyboardTap->isValid()) {
        constexpr std::string_view invalidPort = "event tap port became invalid";
        if (taps.recoveryPaid) {
            removeEventTaps(invalidPort);
        } else {
            const bool allowed = payUnreported(now);
            removeEventTaps(invalidPort);
            if (!allowed) {
                return;
            }
        }
    }
    if (taps.keyboardTap) {
        switch (InputTapRecovery::tapStep(
            taps.recoveryPaid, isKeyboardTapEnabled(), heartbeat().isTripped(),
            [now] { return payUnreported(now); }, reenableKeyboardTap)) {
        case InputTapRecovery::TapStep::keep:
        case InputTapRecovery::TapStep::fuseRefused:
            return;
        case InputTapRecovery::TapStep::restored:
            InputRouter::shared().tell(InputRouter::Notice::tapGap);
            CrashDiagnostics::record(CrashDiagnosticEvent::tapActivated);
            Log::write("input tap: restored after eligibility and recovery-budget checks");
            tellWhetherLive();
            return;
        case InputTapRecovery::TapStep::remove:
            removeEventTaps("re-enable failed");
            state.policy.noteFailure(now);
            return;
        }
    }
    if (MarletRuntimeSafety::peerRuntimeActive()) {
        return;
    }
    if (!installEventTaps()) {
        state.policy.noteFailure(now);
        return;
    }
    state.policy.noteSuccess();
    tellWhetherLive();
}

} // namespace

InputTapActivationPolicy& inputTapActivationPolicy() {
    return health().policy;
}

const InputTapEffects& inputTapEffects() {
    return health().effects;
}

void startInputTap() {
    auto& state = health();
    if (state.timer) {
        return;
    }
    RunningExecutable::takeLaunchIdentity();
    observeSessionAndWake(state);
    state.permissionObserver = platform::NotificationCenter::defaultCenter().observe(
        std::string(PrivacyPermission::settingsWillOpenNotification), [](const platform::Notification& note) {
            if (note.userInfo.value("permission", "") ==
                PrivacyPermission(PrivacyPermission::accessibility).rawValue()) {
                removeEventTapsForPermissionChange();
            }
        });
    InputTapWatchdog::shared().start([] { CrashDiagnostics::record(CrashDiagnosticEvent::mainStall); });
    InputTapThread::shared().start([&beating = heartbeat()] { beating.beat(platform::Clock::active().uptime()); });
    ShortcutRecorderSession::setKeySync(syncEarlyCaptureKeys);
    state.timer = platform::RunLoop::main().scheduleTimer(
        healthInterval, true, [](platform::Timer&) { checkInputTap(); }, platform::RunLoopModes::common());
    checkInputTap();
}

void checkInputTap() {
    auto& state = health();
    if (!state.timer) {
        return;
    }
    const double now = platform::Clock::active().uptime();
    recoverFromStall(now);

    auto& desktop = platform::Desktop::current();
    const bool trusted = desktop.accessibility().isProcessTrusted();
    AccessibilityGrant::shared().refresh(trusted);
    if (trusted) {
        state.effects.permissionsGranted();
    }
    const auto frontmost = desktop.workspace().frontmostApplication();
    const bool settingsInFront = frontmost && frontmost->bundleIdentifier == systemSettings;
    const bool blocked = settingsInFront || state.effects.isFirstLaunchSetupRunning();
    noteTransitions(state, trusted, blocked);
    const auto refusal = checkPresence(state, now);

    const bool eligible = state.policy.evaluate(trusted, blocked || refusal.has_value(), now);
    auto& taps = EventTaps::shared();
    if (state.policy.isSettling && !taps.keyboardTap) {
        if (!state.settleLogged) {
            state.settleLogged = true;
            Log::write("event tap: permission granted, waiting 1.0 s to settle");
        }
    } else {
        state.settleLogged = false;
    }

    if (eligible) {
        if (TapFuse::allowsTap(now)) {
            keepTap(state, now);
        } else if (taps.keyboardTap) {
            removeEventTaps("event tap fuse");
        }
        return;
    }
    if (!taps.keyboardTap) {
        return;
    }
    if (refusal) {
        removeEventTaps(InputTapPresence::text(*refusal));
    } else if (!trusted) {
        removeEventTaps("Accessibility permission revoked");
    } else if (!settingsInFront) {
        removeEventTaps("first-launch setup in progress");
    } else {
        removeEventTaps("System Settings is open");
    }
}

void stopInputTap() {
    auto& state = health();
    if (state.timer) {
        state.timer->invalidate();
        state.timer.reset();
    }
    state.workspaceObservers.clear();
    state.distributedObservers.clear();
    state.permissionObserver.reset();
    removeEventTaps("event tap watchdog stopped");
    InputTapWatchdog::shared().stop();
    state.policy.reset();
}

} // namespace marlet
