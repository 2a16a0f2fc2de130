#pragma once

namespace marlet {

class InputRouter;

// The layout switcher's steps in the input router: a physical Command, the right-Shift and polish-key
// gestures, and, last of all, every typed key and click; and what it must hear of keys it did not
// see and of the taps' gaps.
namespace LayoutSwitcherInput {

void handleSteps(InputRouter& router);

} // namespace LayoutSwitcherInput
} // namespace marlet
