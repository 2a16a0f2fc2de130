/*
 * Turns raw input events into calls on the quick-action controller through two router steps. The
 * first notes physical key releases for the quick menu and passes the event on. The second drives
 * the bar, and of its events just a key press that the controller takes is swallowed. The
 * registered lambdas hold the bar and the result window by reference, so both must outlive the
 * router's use of them.
 */
#include "quick/QuickActionsInput.hpp"

#include "input/GlobalInputEventPolicy.hpp"
#include "input/InputRouter.hpp"
#include "input/MarletKeyboardOwner.hpp"
#include "quick/CloudResultWindow.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickActionSelectionReader.hpp"
#include "quick/QuickActionsController.hpp"
#include "quick/QuickMenuKeys.hpp"
#include "quick/QuickReplyPreviewController.hpp"

namespace marlet::QuickActionsInput {
namespace {

using platform::EventType;

// Event locations have their origin at the top left; the quick-action bar works from the bottom left.
platform::Point bottomLeft(platform::Point location) {
    return QuickActionSelectionReader::cocoaPoint(location, QuickActionSelectionReader::screenMaxY());
}

Routing noteMenuKeyUp(const RoutedEvent& routed) {
    if (routed.type == EventType::keyUp && routed.isPhysical()) {
        QuickMenuKeys::noteKeyUp(routed.keyCode());
    }
    return Routing::next;
}

// While the more menu is tracked, a click or scroll may belong to that menu, so cancelling here
// would close it under the pointer.
void cancelUnlessTrackingMoreMenu(QuickActionsController& bar) {
    if (!bar.isTrackingMoreMenu()) {
        bar.cancel();
    }
}

Routing routeToBar(QuickActionsController& bar, const CloudResultWindow& results, const RoutedEvent& routed) {
    const platform::Event& event = routed.event;
    switch (routed.type) {
    case EventType::flagsChanged:
        // A modifier change arrives for press and release alike; testing the command flag as well
        // limits the cancel to changes that leave Command held.
        if (GlobalInputEventPolicy::isPhysicalLeftCommand(routed.keyCode(), routed.own) &&
            (event.flags & platform::EventFlags::command) != 0) {
            bar.cancel();
        }
        return Routing::next;
    case EventType::keyDown:
        return bar.keyDown(routed.keyCode(), event.flags, routed.own) ? Routing::swallow : Routing::next;
    case EventType::keyUp:
        bar.keyUp(routed.keyCode(), event.flags, routed.own);
        return Routing::next;
    case EventType::leftMouseDown:
        bar.mouseDown(bottomLeft(event.location));
        return Routing::next;
    case EventType::rightMouseDown:
    case EventType::otherMouseDown:
        cancelUnlessTrackingMoreMenu(bar);
        return Routing::next;
    case EventType::leftMouseUp:
        // The click state is the running click count, 2 for a double click, which lets the
        // controller recognise a selection made without dragging.
        bar.mouseUp(static_cast<int>(event.field(platform::EventField::mouseEventClickState)),
                    bottomLeft(event.location));
        return Routing::next;
    case EventType::scrollWheel:
        // Scrolling through a long answer inside the result window must not cancel the bar; a
        // scroll elsewhere may move the selection away from it.
        if (!results.containsPoint(bottomLeft(event.location), 0)) {
            cancelUnlessTrackingMoreMenu(bar);
        }
        return Routing::next;
    default:
        return Routing::next;
    }
}

} // namespace

void handleSteps(InputRouter& router, QuickActionsController& bar, CloudResultWindow& results) {
    router.handle(InputRouter::Step::quickMenuKeys, noteMenuKeyUp);
    router.handle(InputRouter::Step::quickActions,
                  [&bar, &results](const RoutedEvent& routed) { return routeToBar(bar, results, routed); });
    MarletKeyboardOwner::addKeyPanel([&results] { return results.isKeyWindow(); });
    router.observe(InputRouter::Notice::dictationLost, [] { QuickActionPanelController::shared().hide(); });
    router.observe(InputRouter::Notice::commandRecognizing, QuickReplyPreviewController::dismiss);
}

} // namespace marlet::QuickActionsInput
