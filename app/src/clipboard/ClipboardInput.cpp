/*
 * Answers key events at three router steps and decides whether each event passes on or is
 * swallowed. The popup and the shortcut may swallow; the Command guard only ends a lease and lets
 * the event through. The shortcut reaches its listener through a notification, so this code never
 * opens the popup itself.
 */
#include "clipboard/ClipboardInput.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "clipboard/ClipboardPopup.hpp"
#include "common/Log.hpp"
#include "input/GlobalInputEventPolicy.hpp"
#include "input/InputRouter.hpp"
#include "input/shortcuts/ShortcutRecorderSession.hpp"
#include "platform/desktop/ChordKeys.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::ClipboardInput {
namespace {

using platform::EventType;
using platform::EventFlags::command;

Routing routePopupKey(ClipboardPopup& popup, const RoutedEvent& routed) {
    if (routed.type == EventType::keyUp) {
        popup.handleKeyUp(routed.event, routed.own);
        return Routing::next;
    }
    // The && below stops before handleKeyDown for anything not offered, so other events cannot act
    // on the popup through it.
    const bool offered =
        routed.type == EventType::keyDown && routed.isPhysical() && routed.globalInputAllowed;
    return offered && popup.handleKeyDown(routed.event, routed.own) ? Routing::swallow : Routing::next;
}

// Two branches are needed: the modifier change catches a Command pressed during a lease, the
// key-down catches one already held when the lease began.
Routing guardPhysicalCommand(ClipboardManager& manager, const RoutedEvent& routed) {
    const bool commandDown = (routed.event.flags & command) != 0;
    if (routed.type == EventType::flagsChanged) {
        // A modifier change also arrives on release, hence the test of commandDown. abandonLease
        // stands last because it acts: it runs only once the other conditions hold, and the line
        // is logged only if a lease was ended.
        if (GlobalInputEventPolicy::isPhysicalLeftCommand(routed.keyCode(), routed.own) && commandDown &&
            manager.abandonLease()) {
            Log::write("clipboard: physical ⌘ - internal write cancelled, contents restored immediately");
        }
    } else if (routed.type == EventType::keyDown && routed.globalInputAllowed && routed.isPhysical() &&
               commandDown && manager.abandonLease()) {
        Log::write(
            "clipboard: physical ⌘ shortcut - internal write cancelled, contents restored immediately");
    }
    return Routing::next;
}

// Control-Option-V and nothing else held, typed by the person.
Routing routeShortcut(const RoutedEvent& routed) {
    const platform::Event& event = routed.event;
    const bool isShortcut = routed.isPhysical() && !ShortcutRecorderSession::isActive() &&
                            ClipboardManager::isEnabled() && ClipboardManager::isMenuShortcutEnabled() &&
                            isShortcutChord(event.keyCode(), event.flags);
    if (!isShortcut) {
        return Routing::next;
    }
    // Autorepeats of a held chord are swallowed but post nothing. The post is queued, so listeners
    // do not run inside the key handler.
    if (!event.isAutorepeat()) {
        platform::DispatchQueue::main().async(
            [] { platform::NotificationCenter::defaultCenter().post(shortcutNotification); });
    }
    return Routing::swallow;
}

} // namespace

bool isShortcutChord(std::uint16_t keyCode, std::uint64_t flags) {
    return platform::ChordKeys::current().answers(
        keyCode, flags, "v", platform::EventFlags::control | platform::EventFlags::option);
}

void handleSteps(InputRouter& router, ClipboardManager& manager, ClipboardPopup& popup) {
    // The popup here and the manager below are captured by reference, so both must outlive the
    // handlers.
    router.handle(InputRouter::Step::clipboardPopup,
                  [&popup](const RoutedEvent& routed) { return routePopupKey(popup, routed); });
    router.handle(InputRouter::Step::clipboardCommandGuard,
                  [&manager](const RoutedEvent& routed) { return guardPhysicalCommand(manager, routed); });
    router.handle(InputRouter::Step::clipboardShortcut, routeShortcut);
}

} // namespace marlet::ClipboardInput
