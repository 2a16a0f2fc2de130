#include "layout/LayoutSwitcher.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

// Least body: typing is not watched yet: the switcher, its source watch and its own-field monitors start
// nothing, it takes no key and its gestures do nothing.
LayoutSwitcher& LayoutSwitcher::shared() {
    return platform::Platform::current().shared<LayoutSwitcher>();
}
void LayoutSwitcher::startObservers() {}
void LayoutSwitcher::handleEventTapGap() {}
bool LayoutSwitcher::handleKeyDown(const platform::Event&) {
    return false;
}
void LayoutSwitcher::handleClick(bool) {}
void LayoutSwitcher::handleMouseUp() {}
void LayoutSwitcher::handleRightShift(bool, bool, bool) {}
void LayoutSwitcher::noteKeyBetweenShifts() {}
void LayoutSwitcher::noteLeftCommand(bool) {}
void LayoutSwitcher::noteCommandShortcut() {}
void LayoutSwitcher::handlePolishTap() {}
void LayoutSwitcher::resetPolishTap() {}
void InputSourceWatch::start(LayoutSwitcher&) {}
OwnFieldLayout& OwnFieldLayout::shared() {
    return platform::Platform::current().shared<OwnFieldLayout>();
}
void OwnFieldLayout::start() {}

} // namespace marlet
