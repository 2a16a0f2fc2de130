#pragma once

namespace marlet {

class InputRouter;

// The quick actions' steps in the input router: the quick menu's held keys, and the quick-action
// bar's keys, clicks and scrolls; the cloud result window's panel takes the keyboard while it is key.
namespace QuickActionsInput {

void handleSteps(InputRouter& router);

} // namespace QuickActionsInput
} // namespace marlet
