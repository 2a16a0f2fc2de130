#pragma once

#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "settingswindow/tests/PrefsWindowFixture.hpp"
#include "stats/MonthlyStats.hpp"

#include <cstdint>
#include <optional>

namespace marlet::testing {

inline platform::Screen madeScreen(std::uint32_t id, platform::Rect frame, platform::Rect visible) {
    platform::Screen made;
    made.displayID = id;
    made.frame = frame;
    made.visibleFrame = visible;
    return made;
}

// Two screens side by side; the second one, on the right, is the pointer's.
inline const platform::Screen leftScreen = madeScreen(1, {{0, 0}, {1512, 982}}, {{0, 0}, {1512, 945}});
inline const platform::Screen rightScreen =
    madeScreen(2, {{1512, 0}, {1920, 1080}}, {{1512, 40}, {1920, 1015}});

// The settings window controller on those two screens, the pointer on the right one.
class PrefsWindowScreensTest : public PrefsWindowTest {
protected:
    PrefsWindowScreensTest() {
        desktop.screens().setScreens({leftScreen, rightScreen});
        pointAt({2000, 500});
    }
    // The pointer at a point in the bottom-left screen coordinates the frames use.
    void pointAt(platform::Point point) {
        desktop.inputEvents().moveMouse(desktop.screens().flipped(point));
        clock.runUntilIdle();
    }
    void show(std::optional<V4Page> page = std::nullopt) {
        controller->show(page);
        clock.runUntilIdle();
    }
    void closeWindow() {
        window().performClose();
        clock.runUntilIdle();
    }
    void postStatisticsChange() {
        platform::NotificationCenter::defaultCenter().post(MonthlyStats::didChangeNotification);
        clock.runUntilIdle();
    }
};

} // namespace marlet::testing
