#pragma once

namespace marlet {

class LayoutSwitcher;

// Polishing the line the person is typing with synthetic keys, where accessibility cannot write.
namespace PolishTypedLine {

// True when the typed line was polished (the gesture then tries nothing else).
bool polishTypedLine(LayoutSwitcher& switcher);

} // namespace PolishTypedLine
} // namespace marlet
