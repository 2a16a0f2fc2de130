#include "polish/PolishInput.hpp"

#include "input/InputRouter.hpp"
#include "input/tap/EventTaps.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "polish/PolishSetting.hpp"
#include "polish/PolishUnderline.hpp"

namespace marlet::PolishInput {
namespace {

constexpr std::uint64_t undoModifiers = platform::EventFlags::command | platform::EventFlags::option;

Routing routeUndoChord(const RoutedEvent& routed) {
    if (!routed.isPhysical() || routed.keyCode() != platform::KeyCode::z ||
        (routed.event.flags & undoModifiers) != undoModifiers) {
        return Routing::next;
    }
    PolishUnderline::undoFreshest();
    return Routing::swallow;
}

} // namespace

void handleSteps(InputRouter& router) {
    router.handle(InputRouter::Step::polishUndo, routeUndoChord);
    setPolishEnabledQuery(PolishSetting::isEnabled);
}

} // namespace marlet::PolishInput
