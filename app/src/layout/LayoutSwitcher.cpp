#include "layout/LayoutSwitcher.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

// Typing is not watched yet: the switcher, its source watch and its own-field monitors start nothing.
LayoutSwitcher& LayoutSwitcher::shared() {
    return platform::Platform::current().shared<LayoutSwitcher>();
}
void LayoutSwitcher::startObservers() {}
void InputSourceWatch::start(LayoutSwitcher&) {}
OwnFieldLayout& OwnFieldLayout::shared() {
    return platform::Platform::current().shared<OwnFieldLayout>();
}
void OwnFieldLayout::start() {}

} // namespace marlet
