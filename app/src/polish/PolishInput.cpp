/*
 * Registers the undo chord as the router's polishUndo step and gives the input tap the query that
 * tells whether polishing is on.
 */
#include "polish/PolishInput.hpp"

#include "input/InputRouter.hpp"
#include "input/tap/EventTaps.hpp"
#include "platform/desktop/ChordKeys.hpp"
#include "platform/desktop/Event.hpp"
#include "polish/PolishSetting.hpp"
#include "polish/PolishUnderline.hpp"

namespace marlet::PolishInput {
namespace {

// Synthetic events and other keys go on to the next handler. The chord is swallowed without asking
// whether undoFreshest found anything, so the application doesn't see it either way.
Routing routeUndoChord(const RoutedEvent& routed) {
    if (!routed.isPhysical() || !isUndoChord(routed.event.keyCode(), routed.event.flags)) {
        return Routing::next;
    }
    PolishUnderline::undoFreshest();
    return Routing::swallow;
}

} // namespace

bool isUndoChord(std::uint16_t keyCode, std::uint64_t flags) {
    return platform::ChordKeys::current().answers(
        keyCode, flags, "z", platform::EventFlags::command | platform::EventFlags::option);
}

void handleSteps(InputRouter& router) {
    router.handle(InputRouter::Step::polishUndo, routeUndoChord);
    setPolishEnabledQuery(PolishSetting::isEnabled);
}

} // namespace marlet::PolishInput
