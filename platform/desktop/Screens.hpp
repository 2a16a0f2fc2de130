#pragma once

#include "platform/desktop/Geometry.hpp"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

// One display as the interface sees it. Frames use the bottom-left origin of the main screen.
struct Screen {
    std::uint32_t displayID = 0;
    std::string localizedName;
    Rect frame;
    Rect visibleFrame; // without the menu bar and the Dock
    double backingScaleFactor = 2;
    // The parts of the top edge beside a camera housing; none on screens without one.
    std::optional<Rect> auxiliaryTopLeftArea;
    std::optional<Rect> auxiliaryTopRightArea;
    // The height at the top that the camera housing keeps from content; 0 on screens without one.
    double safeAreaTopInset = 0;

    bool operator==(const Screen&) const = default;
};

// The attached screens, the first holding the menu bar. The desktop starts with a built-in display
// with a camera housing; tests attach, detach and rearrange displays, and post the parameters
// notification, as the system does in bursts, also when nothing changed.
class Screens {
public:
    static constexpr std::string_view didChangeScreenParameters =
        "NSApplicationDidChangeScreenParametersNotification";

    static Screen builtInDisplay();

    Screens();

    std::vector<Screen> screens() const;
    std::optional<Screen> mainScreen() const;
    // The first screen whose frame holds the point (bottom-left coordinates), else the main screen.
    std::optional<Screen> screenContaining(Point point) const;
    // Converts between event coordinates (top-left origin) and frame coordinates (bottom-left).
    Point flipped(Point location) const;

    // Tests. The notification goes to the process's default notification center, sent by the screens.
    void setScreens(std::vector<Screen> screens); // posts the notification
    void postParametersChanged();

private:
    mutable std::mutex mutex_;
    std::vector<Screen> screens_;
};

} // namespace marlet::platform
