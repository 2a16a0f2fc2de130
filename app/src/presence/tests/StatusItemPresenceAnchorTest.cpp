/*
 * Tests the point from which the light under a menu bar icon starts. It takes x from the middle of
 * the icon and y from the lower edge of the button, and yields no point when a rectangle is empty,
 * not finite or off the screen.
 */
#include "presence/StatusItemPresenceAnchor.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace marlet {
namespace {

using platform::Point;
using platform::Rect;

TEST(StatusItemPresenceAnchorTest, TheSourceIsTheIconsMiddleAtTheButtonsLowerEdge) {
    const Rect screen{{0, 0}, {1512, 982}};
    const Rect button{{1300, 958}, {28, 24}};
    const Rect icon{{1305, 961}, {18, 18}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        Rect icon;
        Rect button;
        Rect screen;
        std::optional<Point> source;
    } cases[] = {
        {"on the menu bar", icon, button, screen, Point{1314, 958}},
        {"icon off the button's middle", {{1302, 961}, {18, 18}}, button, screen, Point{1311, 958}},
        {"a second screen to the left",
         {{-195, 961}, {18, 18}},
         {{-200, 958}, {28, 24}},
         {{-1920, 0}, {1920, 982}},
         Point{-186, 958}},
        {"empty icon", {{1305, 961}, {0, 18}}, button, screen, std::nullopt},
        {"empty button", icon, {{1300, 958}, {28, 0}}, screen, std::nullopt},
        {"empty screen", icon, button, {{0, 0}, {0, 0}}, std::nullopt},
        {"icon not finite", {{nan, 961}, {18, 18}}, button, screen, std::nullopt},
        {"button infinite", icon, {{1300, 958}, {inf, 24}}, screen, std::nullopt},
        {"button above the screen", icon, {{1300, 970}, {28, 24}}, screen, std::nullopt},
        {"button below the screen", icon, {{1300, -30}, {28, 24}}, screen, std::nullopt},
        {"icon past the right edge", {{1500, 961}, {18, 18}}, button, screen, std::nullopt},
        {"on another screen", icon, button, {{1512, 0}, {1920, 1080}}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto source = StatusItemPresenceAnchor::sourcePoint(c.icon, c.button, c.screen);
        EXPECT_EQ(source.has_value(), c.source.has_value()) << c.name;
        if (source && c.source) {
            EXPECT_EQ(*source, *c.source) << c.name;
        }
    }
}

} // namespace
} // namespace marlet
