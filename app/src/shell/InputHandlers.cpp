#include "shell/InputHandlers.hpp"

#include "clipboard/ClipboardInput.hpp"
#include "layout/LayoutSwitcherInput.hpp"
#include "polish/PolishInput.hpp"
#include "quick/QuickActionsInput.hpp"

namespace marlet {

void registerInputHandlers(InputRouter& router) {
    ClipboardInput::handleSteps(router);
    QuickActionsInput::handleSteps(router);
    PolishInput::handleSteps(router);
    LayoutSwitcherInput::handleSteps(router);
}

} // namespace marlet
