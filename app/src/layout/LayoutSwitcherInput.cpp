#include "layout/LayoutSwitcherInput.hpp"

#include "input/GlobalInputEventPolicy.hpp"
#include "input/InputRouter.hpp"
#include "input/SecureInput.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/RightShiftGesture.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::LayoutSwitcherInput {
namespace {

using platform::EventType;

// Work that runs after the current event.
void post(std::function<void()> block) {
    platform::DispatchQueue::main().async(std::move(block));
}

std::int64_t keyCodeOf(const HotkeyDef& hotkey) {
    return hotkey.binding ? hotkey.binding->keyCode : 0;
}

Routing notePhysicalCommand(LayoutSwitcher& switcher, const RoutedEvent& routed) {
    const bool commandDown = (routed.event.flags & platform::EventFlags::command) != 0;
    if (routed.type == EventType::flagsChanged) {
        if (GlobalInputEventPolicy::isPhysicalLeftCommand(routed.keyCode(), routed.own)) {
            switcher.noteLeftCommand(commandDown);
        }
    } else if (routed.globalInputAllowed && routed.isPhysical() && commandDown) {
        switcher.noteUserCommand();
    }
    return Routing::next;
}

Routing routeRightShift(LayoutSwitcher& switcher, const RoutedEvent& routed) {
    const HotkeyDef command = commandHotkey();
    const HotkeyDef polish = polishHotkey();
    const RightShiftGesture::Keys keys{keyCodeOf(dictationHotkey()), keyCodeOf(command),
                                       command.binding.has_value(), keyCodeOf(polish),
                                       polish.binding.has_value()};
    const std::uint64_t flags = routed.event.flags;
    const bool polishModifiersHeld =
        polish.binding && (flags & polish.modifierMask()) == polish.modifierMask();
    const auto route = RightShiftGesture::route(
        routed.keyCode(), RightShiftGesture::shiftState(flags, LayoutRules::rightShiftSide()), keys,
        polishModifiersHeld, SecureInput::isOn());
    using Kind = RightShiftGesture::Route::Kind;
    switch (route.kind) {
    case Kind::none:
        break;
    case Kind::rightShift:
        post([&switcher, route] {
            switcher.gestures().handleRightShift(route.down, route.polishBound, route.otherShiftHeld);
        });
        break;
    case Kind::polish:
        post([&switcher, down = route.down] {
            down ? switcher.gestures().notePolishKeyDown() : switcher.gestures().handlePolishTap();
        });
        break;
    case Kind::suppressedSecureInput:
        post(SecureInput::noteDoubleTapDisarmed);
        break;
    case Kind::otherShiftDown:
        post([&switcher] { switcher.gestures().noteKeyBetweenShifts(); });
        break;
    }
    return Routing::next;
}

// Keys come last; clicks come before the quick-action bar's.
Routing routeToSwitcher(LayoutSwitcher& switcher, const RoutedEvent& routed) {
    switch (routed.type) {
    case EventType::keyDown:
        if (routed.isPhysical()) {
            switcher.noteTypedKey();
            switcher.gestures().noteKeyBetweenShifts();
        }
        return switcher.handleKeyDown(routed.event, LayoutRules::oneGesture(), LayoutRules::ownTranslation(),
                                      LayoutRules::idleReselect())
                   ? Routing::swallow
                   : Routing::pass;
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
    case EventType::otherMouseDown:
        switcher.handleClick(false);
        return Routing::next;
    case EventType::leftMouseUp:
        switcher.caret().startClickAdoption();
        return Routing::next;
    default:
        return Routing::next;
    }
}

// The switcher's view of the field no longer matches what was typed.
void resynchronise(LayoutSwitcher& switcher) {
    switcher.noteTypedKey();
    switcher.gestures().noteKeyBetweenShifts();
    switcher.handleEventTapGap();
}

} // namespace

void handleSteps(InputRouter& router, LayoutSwitcher& switcher) {
    using enum InputRouter::Step;
    auto with = [&switcher](Routing (*step)(LayoutSwitcher&, const RoutedEvent&)) {
        return [&switcher, step](const RoutedEvent& routed) { return step(switcher, routed); };
    };
    router.handle(layoutCommand, with(notePhysicalCommand));
    router.handle(rightShift, with(routeRightShift));
    router.handle(layoutSwitcher, with(routeToSwitcher));
    router.observe(InputRouter::Notice::keyPassedUnseen, [&switcher] { resynchronise(switcher); });
    router.observe(InputRouter::Notice::tapGap, [&switcher] { switcher.handleEventTapGap(); });
    router.observe(InputRouter::Notice::polishKeyReleased,
                   [&switcher] { switcher.gestures().handlePolishTap(); });
    router.observe(InputRouter::Notice::polishChordPressed,
                   [&switcher] { switcher.gestures().notePolishKeyDown(); });
    router.observe(InputRouter::Notice::dictationStarted, [&switcher] { switcher.cancelLivePolish(); });
}

} // namespace marlet::LayoutSwitcherInput
