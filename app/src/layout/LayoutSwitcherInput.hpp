#pragma once

namespace marlet {

class InputRouter;
class LayoutSwitcher;

// The layout switcher's steps in the input router: a physical Command, the right-Shift and polish-key
// gestures, and, last of all, every typed key and click; and what it must hear of keys it did not
// see and of the taps' gaps.
namespace LayoutSwitcherInput {

void handleSteps(InputRouter& router, LayoutSwitcher& switcher);

} // namespace LayoutSwitcherInput
} // namespace marlet
