#pragma once

namespace marlet {

class LayoutSwitcher;

// Polishing the line the person has just typed, for fields that give accessibility no text: the
// switcher's memory of the line goes to the corrector, and a changed answer replaces the line's
// characters before the caret as one checked paste. Main thread.
namespace PolishTypedLine {

// True when the route took the polish over (the line was sent); false when the gesture goes on to
// the clipboard route.
bool polishTypedLine(LayoutSwitcher& switcher);

} // namespace PolishTypedLine
} // namespace marlet
