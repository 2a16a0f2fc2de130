#include "presence/LadderPresence.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Window.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>

namespace marlet::LadderPresence {

namespace {
struct LadderShown {
    LadderState state = LadderState::rest;
};

// A part of a screen in the window server's coordinates (top-left origin), from its frame
// coordinates.
platform::Rect inWindowServerSpace(const platform::Rect& frame) {
    const auto topLeft = platform::Desktop::current().screens().flipped({frame.minX(), frame.maxY()});
    return {topLeft, frame.size};
}

// Windows at the status bar's level and above are the bar's own and the menus opened from it.
bool windowCovers(const platform::Rect& area) {
    const auto region = inWindowServerSpace(area);
    const auto windows = platform::Desktop::current().windows().onScreenWindowList();
    return std::ranges::any_of(windows, [&](const platform::WindowInfo& window) {
        const auto& w = window.bounds;
        return window.layer < platform::WindowLevel::statusBar && w.minX() <= region.minX() &&
               w.maxX() >= region.maxX() && w.minY() <= region.minY() && w.maxY() >= region.maxY();
    });
}
} // namespace

// Least body: the status-bar ladder is not drawn yet; the state asked for is kept.
void turnOff() {}
void setState(LadderState state) {
    platform::Platform::current().shared<LadderShown>().state = state;
}
LadderState state() {
    return platform::Platform::current().shared<LadderShown>().state;
}

bool screenShowsMenuBar(const platform::Screen& screen) {
    const auto& frame = screen.frame;
    const double barHeight = frame.maxY() - screen.visibleFrame.maxY();
    if (barHeight <= 1) {
        return false;
    }
    return !windowCovers({{frame.minX(), frame.maxY() - barHeight}, {frame.size.width, barHeight}});
}

bool hasFullScreenWindow(const platform::Screen& screen) {
    return windowCovers(screen.frame);
}

} // namespace marlet::LadderPresence
