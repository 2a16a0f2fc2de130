#include "input/InputRouter.hpp"

#include "audio/EarlyCapture.hpp"
#include "audio/Recorder.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "clipboard/ClipboardPopup.hpp"
#include "delivery/DictationSubmitIntent.hpp"
#include "delivery/SyntheticEventMarker.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/DictationStartTiming.hpp"
#include "dictation/DictationTiming.hpp"
#include "dictation/DictationTrigger.hpp"
#include "dictation/TypingStats.hpp"
#include "input/DictationEscapeCancel.hpp"
#include "input/DictationInputMode.hpp"
#include "input/DictationKeyPress.hpp"
#include "input/DictationKeyRelease.hpp"
#include "input/DictationStopPolicy.hpp"
#include "input/EventTaps.hpp"
#include "input/GlobalInputEventPolicy.hpp"
#include "input/HotkeyStore.hpp"
#include "input/InputTap.hpp"
#include "input/InputTapWatchdog.hpp"
#include "input/MainHandoff.hpp"
#include "input/MarletKeyboardOwner.hpp"
#include "input/SecureInput.hpp"
#include "input/ShortcutRecorderSession.hpp"
#include "input/TapFuse.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/RightShiftGesture.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "polish/PolishUnderline.hpp"
#include "quick/CloudResultWindow.hpp"
#include "quick/QuickActionsController.hpp"
#include "quick/QuickMenuKeys.hpp"
#include "recognition/NativePilot.hpp"
#include "screenreply/SwallowedKeys.hpp"
#include "shell/AppState.hpp"
#include "shell/Log.hpp"
#include "shell/MarletRuntimeSafety.hpp"

namespace marlet {

using platform::Event;
using platform::EventType;
using platform::EventFlags::command;

namespace {

// Shift, Control, Option and Command.
constexpr std::uint64_t fourModifiers = 0x1E0000;
constexpr std::int64_t keyV = 9;
constexpr std::int64_t keyZ = 6;

bool allowsGlobalInput() {
    return MarletRuntimeSafety::allowsGlobalInput(MarletRuntimeSafety::isQuickActionsSmoke(),
                                                  MarletRuntimeSafety::peerRuntimeActive());
}

// Registers the key-down so that its key-up is swallowed too.
bool swallow(std::int64_t keyCode) {
    SwallowedKeys::shared().remember(keyCode, platform::Clock::active().uptime());
    return true;
}

// The first event handled after the main thread was behind ends the miss period and reports it.
void reportMiss() {
    if (auto report = MainHandoff::takeMissReport()) {
        MainHandoff::logMissReport(report->count, report->activity, report->elapsed);
    }
}

// Work that runs after the current event.
void post(std::function<void()> block) {
    platform::DispatchQueue::main().async(std::move(block));
}

std::optional<std::int64_t> keyCodeOf(const HotkeyDef& hotkey) {
    return hotkey.binding ? std::optional(hotkey.binding->keyCode) : std::nullopt;
}

bool allHeld(std::uint64_t flags, std::uint64_t mask) {
    return (flags & mask) == mask;
}

DictationInputMode effectiveMode() {
    return DictationInputMode::effective(DictationInputMode::current() == DictationInputMode::toggle,
                                         isDictationRecording(), recordingToggleMode(),
                                         PermissionsOnboarding::isKeyWindowActive());
}

// Event locations have their origin at the top left; the quick-action bar works from the bottom left.
platform::Point bottomLeft(platform::Point location) {
    return platform::Desktop::current().screens().flipped(location);
}

// A modifier hotkey let go: the key-up time first, then the key's hold record.
void endHold(std::int64_t keyCode, platform::Date arrival) {
    DictationTiming::keyUp(arrival);
    DictationTrigger::describeHold(keyCode, arrival);
}

// Step 6: what the clipboard popup and the dictation gesture see before routing; true when the
// popup consumed the key.
bool preRoute(EventType type, const Event& event, bool own) {
    switch (type) {
    case EventType::keyUp:
        ClipboardPopup::shared().handleKeyUp(event);
        if (!own) {
            QuickMenuKeys::noteKeyUp(event.keyCode());
        }
        return false;
    case EventType::keyDown:
        if (own) {
            return false;
        }
        dictationPressGesture().interrupt();
        return allowsGlobalInput() && ClipboardPopup::shared().handleKeyDown(event);
    case EventType::flagsChanged:
        if (!own && keyCodeOf(dictationHotkey()) != event.keyCode()) {
            dictationPressGesture().interrupt();
        }
        return false;
    default:
        return false;
    }
}

// Return and Escape while a dictation records.
bool routeRecordingKey(const Event& event, platform::Date arrival, bool own) {
    const std::int64_t keyCode = event.keyCode();
    const std::uint64_t dictationModifiers = dictationHotkey().modifierMask();
    const bool extraModifiers = (event.flags & fourModifiers & ~dictationModifiers) != 0;
    if (DictationStopPolicy::returnSubmits(isDictationRecording(), isCommandRecording(), !own, keyCode,
                                           extraModifiers)) {
        swallow(keyCode);
        DictationTiming::keyUp(arrival);
        post([] {
            auto livePrefix = NativePilot::shared().livePrefix(Recorder::shared().activeURL());
            handleDictationKeyUp(DictationSubmitIntent::capture(livePrefix));
        });
        return true;
    }
    if (keyCode == DictationEscapeCancel::keyCode &&
        DictationEscapeCancel::shouldCancel(isDictationRecording(), isCommandRecording(),
                                            OnboardingDictationTrial::isCapturing(), !own, keyCode,
                                            event.isAutorepeat(), event.flags, dictationModifiers)) {
        swallow(keyCode);
        DictationTiming::keyUp(arrival);
        post([] {
            handleDictationKeyUp(std::nullopt, false,
                                 DictationHistory::isEnabled() ? DictationEscapeCancel::Outcome::historyOnly
                                                               : DictationEscapeCancel::Outcome::discard);
        });
        return true;
    }
    return false;
}

void routeDictationModifier(const ShortcutBinding& binding, const Event& event, platform::Date arrival) {
    const bool pressed = allHeld(event.flags, binding.modifiersRawValue);
    const DictationInputMode mode = effectiveMode();
    if (mode == DictationInputMode::hold) {
        if (pressed) {
            DictationStartTiming::begin(arrival);
            auto press =
                DictationTriggerPress::make(event, DictationTriggerPress::Route::dictationKey, mode, arrival);
            post([binding, press] { handleDictationKeyDown(false, binding, 0, press); });
        } else {
            endHold(event.keyCode(), arrival);
            post([] { handleDictationKeyUp(); });
        }
        return;
    }
    if (pressed) {
        auto press =
            DictationTriggerPress::make(event, DictationTriggerPress::Route::dictationKey, mode, arrival);
        const bool otherModifiers =
            (event.flags & ShortcutBinding::relevantModifierMask & ~binding.modifiersRawValue) != 0;
        handleGestureKeyDown(binding, arrival, otherModifiers, press);
    } else {
        handleGestureKeyUp(event.keyCode(), arrival);
    }
}

void routeCommandModifier(const ShortcutBinding& binding, const Event& event, platform::Date arrival) {
    if (allHeld(event.flags, binding.modifiersRawValue)) {
        DictationStartTiming::begin(arrival);
        auto press = DictationTriggerPress::make(event, DictationTriggerPress::Route::commandKey,
                                                 DictationInputMode::hold, arrival);
        post([binding, press] { handleDictationKeyDown(true, binding, 0, press); });
    } else {
        endHold(event.keyCode(), arrival);
        post([] { handleDictationKeyUp(); });
    }
}

void routeRightShift(const Event& event) {
    const HotkeyDef command = commandHotkey();
    const HotkeyDef polish = polishHotkey();
    const RightShiftGesture::Keys keys{keyCodeOf(dictationHotkey()).value_or(0),
                                       keyCodeOf(command).value_or(0), command.binding.has_value(),
                                       keyCodeOf(polish).value_or(0), polish.binding.has_value()};
    const bool polishModifiersHeld = polish.binding && allHeld(event.flags, polish.modifierMask());
    const auto route = RightShiftGesture::route(event.keyCode(), RightShiftGesture::sideFlags(event.flags),
                                                keys, polishModifiersHeld, SecureInput::isOn());
    using Kind = RightShiftGesture::Route::Kind;
    switch (route.kind) {
    case Kind::none:
        return;
    case Kind::rightShift:
        post([route] {
            LayoutSwitcher::shared().handleRightShift(route.down, route.polishBound, route.otherShiftHeld);
        });
        return;
    case Kind::polish:
        post([down = route.down] {
            down ? LayoutSwitcher::shared().resetPolishTap() : LayoutSwitcher::shared().handlePolishTap();
        });
        return;
    case Kind::suppressedSecureInput:
        post(SecureInput::noteDoubleTapDisarmed);
        return;
    case Kind::otherShiftDown:
        post([] { LayoutSwitcher::shared().noteKeyBetweenShifts(); });
        return;
    }
}

void routeModifierChange(const Event& event, platform::Date arrival, bool own) {
    if (!allowsGlobalInput()) {
        return;
    }
    const std::int64_t keyCode = event.keyCode();
    if (GlobalInputEventPolicy::isPhysicalLeftCommand(keyCode, own)) {
        const bool down = (event.flags & command) != 0;
        if (down) {
            if (ClipboardManager::shared().yieldToPhysicalShortcut()) {
                Log::write("clipboard: physical ⌘ - internal write cancelled, contents restored immediately");
            }
            QuickActionsController::shared().cancel();
        }
        LayoutSwitcher::shared().noteLeftCommand(down);
    }
    const HotkeyDef dictation = dictationHotkey();
    const HotkeyDef commandKey = commandHotkey();
    if (dictation.binding && dictation.binding->isModifierOnly() && keyCode == dictation.binding->keyCode) {
        routeDictationModifier(*dictation.binding, event, arrival);
    } else if (commandKey.binding && commandKey.binding->isModifierOnly() &&
               keyCode == commandKey.binding->keyCode) {
        routeCommandModifier(*commandKey.binding, event, arrival);
    }
    routeRightShift(event);
}

bool routeKeyDown(const Event& event, bool own) {
    if (MarletKeyboardOwner::ownsKeyboardNow()) {
        return false;
    }
    const std::int64_t keyCode = event.keyCode();
    auto& switcher = LayoutSwitcher::shared();
    if (allowsGlobalInput() && !own && (event.flags & command) != 0) {
        if (ClipboardManager::shared().yieldToPhysicalShortcut()) {
            Log::write(
                "clipboard: physical ⌘ shortcut - internal write cancelled, contents restored immediately");
        }
        switcher.noteCommandShortcut();
    }
    if (isDictationRecording() && recordingToggleMode() && !own) {
        ++switcher.typedGen;
        switcher.noteKeyBetweenShifts();
        switcher.handleEventTapGap();
        return false;
    }
    if (QuickActionsController::shared().keyDown(keyCode, event.flags, own)) {
        return swallow(keyCode);
    }
    if (!allowsGlobalInput()) {
        return false;
    }
    if (!own && !ShortcutRecorderSession::isActive() && ClipboardManager::isEnabled() &&
        ClipboardManager::isMenuShortcutEnabled() && keyCode == keyV &&
        (event.flags & fourModifiers) == (platform::EventFlags::control | platform::EventFlags::option)) {
        if (!event.isAutorepeat()) {
            post([] { AppState::shared().openClipboardPopup(); });
        }
        return swallow(keyCode);
    }
    if (!own) {
        if (keyCode == keyZ && allHeld(event.flags, command | platform::EventFlags::option)) {
            PolishUnderline::undoLast();
            return swallow(keyCode);
        }
        TypingStats::recordKey(event.timestamp, keyCode, event.flags);
        ++switcher.typedGen;
        switcher.noteKeyBetweenShifts();
    }
    return switcher.handleKeyDown(event) && swallow(keyCode);
}

void handleClickDown(EventType type, platform::Point location) {
    LayoutSwitcher::shared().handleClick(false);
    auto& bar = QuickActionsController::shared();
    if (type == EventType::leftMouseDown) {
        bar.mouseDown(bottomLeft(location));
    } else if (!bar.isTrackingMoreMenu()) {
        bar.cancel();
    }
}

void handleClickUp(platform::Point location, int clickCount) {
    LayoutSwitcher::shared().handleMouseUp();
    QuickActionsController::shared().mouseUp(clickCount, bottomLeft(location));
}

void handleScroll(platform::Point location) {
    auto& bar = QuickActionsController::shared();
    if (CloudResultWindow::shared().visibleFrameContains(bottomLeft(location)) || bar.isTrackingMoreMenu()) {
        return;
    }
    bar.cancel();
}

} // namespace

bool routeInputEvent(EventType type, const Event& event, platform::Date arrival) {
    reportMiss();
    if (InputTapWatchdog::shared().heartbeat().isTripped()) {
        checkInputTap();
        return false;
    }
    DictationTrigger::noteInput(type, event.keyCode(), arrival);
    if (event.isKeyboard() && ShortcutRecorderSession::isActive()) {
        return false;
    }
    if (MarletRuntimeSafety::peerRuntimeActive()) {
        handleReleaseWhileRuntimePeer(type, event, arrival);
        return false;
    }
    const bool own = SyntheticEventMarker::isOwnEvent(event);
    if (preRoute(type, event, own)) {
        return swallow(event.keyCode());
    }
    if (handleShortcutKeyDown(type, event)) {
        return true;
    }
    if (type == EventType::keyDown && routeRecordingKey(event, arrival, own)) {
        return true;
    }
    if (type != EventType::flagsChanged && TapFuse::isCorrectionsPaused(platform::Clock::active().uptime())) {
        return false;
    }
    switch (type) {
    case EventType::flagsChanged:
        routeModifierChange(event, arrival, own);
        return false;
    case EventType::scrollWheel:
        post([location = event.location] { handleScroll(location); });
        return false;
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
    case EventType::otherMouseDown:
        post([type, location = event.location] { handleClickDown(type, location); });
        return false;
    case EventType::leftMouseUp:
        post([location = event.location, clicks = event.field(platform::EventField::mouseEventClickState)] {
            handleClickUp(location, static_cast<int>(clicks));
        });
        return false;
    case EventType::keyUp:
        if (!MarletKeyboardOwner::ownsKeyboardNow()) {
            QuickActionsController::shared().keyUp(event.keyCode(), event.flags, own);
        }
        return false;
    case EventType::keyDown:
        return routeKeyDown(event, own);
    default:
        return false;
    }
}

void handleLateKeyDown(const Event& event, platform::Date arrival) {
    reportMiss();
    DictationTrigger::noteInput(EventType::keyDown, event.keyCode(), arrival);
    if (SyntheticEventMarker::isOwnEvent(event)) {
        return;
    }
    const HotkeyDef dictation = dictationHotkey();
    if (!event.isAutorepeat() && dictation.binding &&
        dictation.binding->matches(event.keyCode(), event.flags)) {
        DictationTrigger::recordPress(
            DictationTriggerPress::make(event, DictationTriggerPress::Route::dictationChord,
                                        DictationInputMode::current(), arrival),
            DictationTriggerOutcome::refused(DictationTriggerOutcome::Reason::mainBusy));
    }
    dictationPressGesture().interrupt();
    auto& switcher = LayoutSwitcher::shared();
    ++switcher.typedGen;
    switcher.noteKeyBetweenShifts();
    switcher.handleEventTapGap();
}

void afterRoutedEvent(EventType type, platform::Date arrival) {
    syncEarlyCaptureKeys();
    if (type == EventType::flagsChanged) {
        post([arrival] { EarlyCapture::shared().dropUnclaimed(arrival); });
    }
}

void handleHotkeyRelease(PendingHotkeyRelease::Kind kind, std::int64_t keyCode, platform::Date arrival) {
    switch (kind) {
    case PendingHotkeyRelease::Kind::dictation:
        if (effectiveMode() == DictationInputMode::toggle) {
            handleGestureKeyUp(keyCode, arrival);
            return;
        }
        [[fallthrough]];
    case PendingHotkeyRelease::Kind::command:
        // A swallowed key-up closes the hold record before the key-up time is taken; a modifier
        // release (`endHold`) goes the other way round.
        DictationTrigger::describeHold(keyCode, arrival);
        DictationTiming::keyUp(arrival);
        handleDictationKeyUp();
        return;
    case PendingHotkeyRelease::Kind::polish:
        LayoutSwitcher::shared().handlePolishTap();
        return;
    case PendingHotkeyRelease::Kind::none:
        return;
    }
}

} // namespace marlet
