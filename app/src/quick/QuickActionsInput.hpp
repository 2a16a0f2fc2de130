#pragma once

namespace marlet {

class CloudResultWindow;
class InputRouter;
class QuickActionsController;

// The quick actions' steps in the input router: the quick menu's held keys, and the quick-action
// bar's keys, clicks and scrolls; the cloud result window's panel takes the keyboard while it is key.
namespace QuickActionsInput {

void handleSteps(InputRouter& router, QuickActionsController& bar, CloudResultWindow& results);

} // namespace QuickActionsInput
} // namespace marlet
