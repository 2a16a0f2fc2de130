/*
 * Keeps the ordered list of displays, whose first entry serves as the main screen, and answers
 * point lookups and coordinate flips from it. Replacing the list posts the change notification
 * only after the lock is released, so an observer can read the new screens from its handler.
 */
#include "platform/desktop/Screens.hpp"

#include "platform/foundation/NotificationCenter.hpp"

#include <algorithm>

namespace marlet::platform {

Screen Screens::builtInDisplay() {
    Screen screen;
    screen.displayID = 1;
    screen.localizedName = "Built-in Retina Display";
    screen.frame = Rect{{0, 0}, {1512, 982}};
    screen.visibleFrame = Rect{{0, 0}, {1512, 945}};
    // The two areas flank a gap of 188 points, from x 662 to 850, and 945 + 37 reaches the frame's
    // top at 982.
    screen.auxiliaryTopLeftArea = Rect{{0, 945}, {662, 37}};
    screen.auxiliaryTopRightArea = Rect{{850, 945}, {662, 37}};
    screen.safeAreaTopInset = 37;
    return screen;
}

Screens::Screens() {
    screens_.push_back(builtInDisplay());
}

std::vector<Screen> Screens::screens() const {
    std::lock_guard lock(mutex_);
    return screens_;
}

std::optional<Screen> Screens::mainScreen() const {
    std::lock_guard lock(mutex_);
    return screens_.empty() ? std::nullopt : std::optional(screens_.front());
}

std::optional<Screen> Screens::screenContaining(Point point) const {
    std::lock_guard lock(mutex_);
    auto found = std::find_if(screens_.begin(), screens_.end(),
                              [point](const Screen& screen) { return screen.frame.contains(point); });
    if (found != screens_.end()) {
        return *found;
    }
    // A point outside all the frames falls back to the main screen; none means that no screen is
    // attached.
    return screens_.empty() ? std::nullopt : std::optional(screens_.front());
}

Point Screens::flipped(Point location) const {
    std::lock_guard lock(mutex_);
    // The first screen's top serves for points on any display, and the flip undoes itself: with a
    // top of 982, y 100 becomes 882 and 882 becomes 100. Without screens y is only negated.
    double top = screens_.empty() ? 0 : screens_.front().frame.maxY();
    return Point{location.x, top - location.y};
}

void Screens::setScreens(std::vector<Screen> screens) {
    {
        std::lock_guard lock(mutex_);
        screens_ = std::move(screens);
    }
    postParametersChanged();
}

void Screens::postParametersChanged() {
    NotificationCenter::defaultCenter().post(didChangeScreenParameters, this);
}

} // namespace marlet::platform
