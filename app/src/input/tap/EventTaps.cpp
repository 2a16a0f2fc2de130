#include "input/tap/EventTaps.hpp"

#include "accessibility/ComposeStage.hpp"
#include "audio/EarlyCapture.hpp"
#include "common/BuildStamp.hpp"
#include "common/Log.hpp"
#include "common/MarletRuntimeSafety.hpp"
#include "diagnostics/CrashDiagnostics.hpp"
#include "input/DictationInputMode.hpp"
#include "input/InputRouter.hpp"
#include "input/PolishPhysicalInputEpoch.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "input/shortcuts/ShortcutRecorderSession.hpp"
#include "input/tap/InputTap.hpp"
#include "input/tap/InputTapThread.hpp"
#include "input/tap/InputTapWatchdog.hpp"
#include "input/tap/SwallowedKeys.hpp"
#include "input/tap/TapCallbacks.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

namespace marlet {

using platform::EventTap;
using platform::EventType;

namespace {

constexpr std::string_view observerOff = "observer-off";

void detach(std::shared_ptr<EventTap>& tap) {
    tap->setEnabled(false);
    tap->invalidate();
    tap->removeFromRunLoop();
    tap.reset();
}

struct PolishState {
    std::function<bool()> isEnabled;
};

PolishState& polishState() {
    return platform::Platform::current().shared<PolishState>();
}

std::string installLine() {
    std::string line = "event tap installed · dictation: " + dictationHotkey().displayName() +
                       " · commands: " + commandHotkeyLabel() + " · polish: " + polishHotkeyLabel();
    if (!isPolishEnabled()) {
        line += " (polish OFF)";
    }
    return line;
}

bool isTrusted() {
    return platform::Desktop::current().accessibility().isProcessTrusted();
}

} // namespace

EventTaps& EventTaps::shared() {
    return platform::Platform::current().shared<EventTaps>();
}

// Made after the tap thread, so that the taps leave its run loop before the thread ends.
EventTaps::EventTaps() {
    (void)InputTapThread::shared();
}

EventTaps::~EventTaps() {
    for (auto* tap : {&keyboardTap, &clickTap}) {
        if (*tap) {
            detach(*tap);
        }
    }
}

bool installEventTaps() {
    auto& taps = EventTaps::shared();
    if (taps.keyboardTap || !isTrusted()) {
        return false;
    }
    platform::RunLoop* loop = InputTapThread::shared().loop();
    if (!loop) {
        Log::write("input tap: the tap thread is not running");
        return false;
    }
    auto tap = platform::Desktop::current().inputEvents().createTap(
        platform::TapLocation::session, platform::TapPlacement::headInsert, platform::TapOptions::active,
        EventTaps::keyboardMask,
        [](EventTap&, EventType type, const platform::Event& event) { return handleTapEvent(type, event); });
    if (!tap) {
        CrashDiagnostics::record(CrashDiagnosticEvent::tapCreationFailed);
        Log::write("input tap: creation refused; retry will back off");
        return false;
    }
    tap->setEnabled(false);
    if (!tap->isValid() || !isTrusted()) {
        tap->invalidate();
        CrashDiagnostics::record(CrashDiagnosticEvent::tapCreationFailed);
        Log::write("input tap: setup failed or permission changed before activation");
        return false;
    }
    taps.keyboardTap = tap;
    taps.recoveryPaid = false;
    tap->addToRunLoop(*loop, platform::RunLoopModes::common());
    auto& epoch = PolishPhysicalInputEpoch::shared();
    auto& heartbeat = InputTapWatchdog::shared().heartbeat();
    heartbeat.arm(
        [&epoch, weak = std::weak_ptr(tap)] {
            epoch.noteInput(observerOff);
            if (auto disabled = weak.lock()) {
                disabled->setEnabled(false);
            }
        },
        platform::Clock::active().uptime());
    epoch.noteInput("observer-reset");
    if (!heartbeat.performIfLive([&tap] { tap->setEnabled(true); }) || !tap->isEnabled()) {
        removeEventTaps("could not enable");
        return false;
    }
    installClickTap(*loop);
    syncEarlyCaptureKeys();
    Log::write("build: " + BuildStamp::summary());
    CrashDiagnostics::record(CrashDiagnosticEvent::tapActivated);
    Log::write(installLine());
    return true;
}

void installClickTap(platform::RunLoop& loop) {
    auto& taps = EventTaps::shared();
    if (taps.clickTap) {
        return;
    }
    auto tap = platform::Desktop::current().inputEvents().createTap(
        platform::TapLocation::session, platform::TapPlacement::tailAppend, platform::TapOptions::listenOnly,
        EventTaps::clickMask, [](EventTap&, EventType type, const platform::Event& event) {
            return handleClickTapEvent(type, event);
        });
    if (!tap) {
        if (!taps.clickTapRefused) {
            taps.clickTapRefused = true;
            Log::write(
                "input tap: the listen-only click tap was refused; clicks go unobserved, asked again on "
                "each check");
        }
        return;
    }
    if (taps.clickTapRefused) {
        taps.clickTapRefused = false;
        Log::write("input tap: the listen-only click tap is installed on a later check");
    }
    taps.clickTap = tap;
    tap->addToRunLoop(loop, platform::RunLoopModes::common());
}

void removeEventTaps(std::string_view reason) {
    auto& taps = EventTaps::shared();
    PolishPhysicalInputEpoch::shared().noteInput(observerOff);
    InputTapWatchdog::shared().heartbeat().disarm();
    if (taps.keyboardTap) {
        CrashDiagnostics::record(CrashDiagnosticEvent::tapRemoved);
        Log::write("event tap removed: " + std::string(reason));
        detach(taps.keyboardTap);
        InputRouter::shared().tell(InputRouter::Notice::tapGap);
    }
    if (taps.clickTap) {
        detach(taps.clickTap);
    }
    taps.recoveryPaid = false;
    SwallowedKeys::reset();
    inputTapEffects().tapLive(false);
}

void setPolishEnabledQuery(std::function<bool()> isEnabled) {
    polishState().isEnabled = std::move(isEnabled);
}

bool isPolishEnabled() {
    const auto& isEnabled = polishState().isEnabled;
    return isEnabled && isEnabled();
}

void removeEventTapsForPermissionChange() {
    inputTapActivationPolicy().reset();
    removeEventTaps("permission change or setup screen");
}

bool isKeyboardTapEnabled() {
    const auto& tap = EventTaps::shared().keyboardTap;
    return tap && tap->isEnabled();
}

bool reenableKeyboardTap() {
    PolishPhysicalInputEpoch::shared().noteInput(observerOff);
    auto tap = EventTaps::shared().keyboardTap;
    if (!tap) {
        return false;
    }
    return InputTapWatchdog::shared().heartbeat().performIfLive([&tap] { tap->setEnabled(true); }) &&
           tap->isEnabled();
}

std::optional<std::int64_t> observedPhysicalInputEpoch() {
    if (!platform::Thread::isMainThread()) {
        return std::nullopt;
    }
    auto& epoch = PolishPhysicalInputEpoch::shared();
    if (ComposeStage::isActive()) {
        return epoch.value();
    }
    const auto& taps = EventTaps::shared();
    if (!taps.keyboardTap || !taps.clickTap) {
        return std::nullopt;
    }
    return epoch.valueIfObserved(taps.keyboardTap->isValid() && taps.clickTap->isValid(),
                                 taps.keyboardTap->isEnabled() && taps.clickTap->isEnabled(),
                                 !InputTapWatchdog::shared().heartbeat().isTripped());
}

void syncEarlyCaptureKeys() {
    EarlyCapture::Gate gate;
    const bool handsNoKeys =
        ShortcutRecorderSession::isActive() ||
        !MarletRuntimeSafety::allowsGlobalInput(MarletRuntimeSafety::isQuickActionsSmoke(),
                                                MarletRuntimeSafety::peerRuntimeActive()) ||
        inputTapEffects().onboardingHoldsKeys();
    if (!handsNoKeys) {
        const HotkeyDef dictation = dictationHotkey();
        const std::int64_t dictationCode = dictation.binding ? dictation.binding->keyCode : -1;
        if (dictation.binding) {
            gate.dictation = EarlyCapture::Key::forDictation(
                dictationCode, dictation.modifierMask(), dictation.binding->isModifierOnly(),
                DictationInputMode::current() == DictationInputMode::toggle);
        }
        const HotkeyDef command = commandHotkey();
        if (command.binding && command.binding->isModifierOnly() &&
            command.binding->keyCode != dictationCode) {
            gate.command = EarlyCapture::Key{command.binding->keyCode, command.modifierMask(), 0};
        }
    }
    EarlyCapture::shared().setKeys(gate);
}

} // namespace marlet
