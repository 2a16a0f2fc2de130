/*
 * Creates status items, places them along the top edge of the main screen and shares their
 * ownership with the callers.
 */
#include "platform/desktop/StatusBar.hpp"

#include "platform/desktop/Desktop.hpp"

#include <algorithm>

namespace marlet::platform {

StatusBar::StatusBar(Desktop& desktop) : desktop_(desktop) {}

std::shared_ptr<StatusItem> StatusBar::statusItem(double length) {
    Rect screen = desktop_.screens().mainScreen().value_or(Screens::builtInDisplay()).frame;
    double width = length > 0 ? length : 28;
    // On a screen ending at x = 1440 with one item present, a variable-length item is 28 wide and
    // starts at 1440 - 160 - 32 - 28 = 1220.
    double x = screen.maxX() - 160 - static_cast<double>(items_.size()) * 32 - width;
    auto item = std::make_shared<StatusItem>(desktop_, length,
                                             Rect{{x, screen.maxY() - thickness()}, {width, thickness()}});
    items_.push_back(item);
    return item;
}

void StatusBar::removeStatusItem(const std::shared_ptr<StatusItem>& item) {
    std::erase(items_, item);
}

} // namespace marlet::platform
