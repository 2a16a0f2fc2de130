#include "settings/OrbLogo.hpp"

#include "platform/ui/Bitmap.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "tests/support/AppUiTest.hpp"

#include <algorithm>
#include <cmath>
#include <gmock/gmock.h>
#include <numbers>

namespace marlet {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;

TEST(OrbLogoMotionTest, TheOrbBreathesBothWaysAndTurnsOnceEverySixSeconds) {
    constexpr double pi = std::numbers::pi;
    struct Case {
        bool on;
        double elapsed;
        double scale;
        double angle;
    };
    // Half way through a leg an ease in and out has done half of it.
    const std::vector<Case> cases = {
        {false, 0.8, 0.97, 0},
        {false, 3, 0.97, 0},
        {true, 0, 0.97, 0},
        {true, 0.8, 1.015, pi / 3 * 0.8},
        {true, 1.6, 1.06, pi / 3 * 1.6},
        {true, 2.4, 1.015, pi / 3 * 2.4},
        {true, 3.2, 0.97, pi / 3 * 3.2},
        {true, 4.8, 1.06, pi / 3 * 4.8},
        {true, 7.2, 1.015, pi / 3 * 1.2},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(OrbLogoMotion::scale(c.on, c.elapsed), c.scale, 1e-9) << c.on << " " << c.elapsed;
        EXPECT_NEAR(OrbLogoMotion::angle(c.on, c.elapsed), c.angle, 1e-9) << c.on << " " << c.elapsed;
    }
    // A quarter into the growing leg the ease has done less than a quarter of the way.
    EXPECT_LT(OrbLogoMotion::scale(true, 0.4), 0.97 + 0.09 / 4);
    EXPECT_NEAR(OrbLogoMotion::angle(true, 6), 0, 1e-9);
}

// Which of the wheel's four colours a pixel shows, its hue within 6 degrees of the colour's; the
// sphere's light and shade leave the hue as it is.
std::string wheelColourAt(const ui::Bitmap& image, int x, int y) {
    const ui::Rgba c = image.pixel(x, y);
    const double high = std::max({c.r, c.g, c.b});
    const double low = std::min({c.r, c.g, c.b});
    if (high - low < 0.1) {
        return "grey";
    }
    double hue = high == c.r   ? std::fmod((c.g - c.b) / (high - low), 6.0)
                 : high == c.g ? (c.b - c.r) / (high - low) + 2
                               : (c.r - c.g) / (high - low) + 4;
    hue = std::fmod(hue * 60 + 360, 360);
    const std::pair<const char*, double> names[] = {
        {"cyan", 188}, {"blue", 217}, {"purple", 258}, {"pink", 330}};
    for (const auto& [name, centre] : names) {
        const double d = std::abs(centre - hue);
        if (std::min(d, 360 - d) <= 6) {
            return name;
        }
    }
    return "hue " + std::to_string(static_cast<int>(hue));
}

class OrbLogoTest : public testing::AppUiTest {};

TEST_F(OrbLogoTest, TheWheelRunsCyanBluePurplePinkClockwiseAndTurnsWithTheAngle) {
    constexpr double pi = std::numbers::pi;
    // Points 22 pt from the middle of a 64 pt orb: trailing, below, leading, above.
    const std::pair<int, int> points[] = {{54, 32}, {32, 54}, {10, 32}, {32, 10}};
    const struct {
        double angle;
        std::vector<std::string> colours;
    } rows[] = {
        {0, {"cyan", "blue", "purple", "pink"}},
        {pi / 2, {"pink", "cyan", "blue", "purple"}},
        {pi, {"purple", "pink", "cyan", "blue"}},
    };
    for (const auto& row : rows) {
        const ui::Bitmap image =
            ui::ImageRenderer(OrbLogoBody::drawing(64, 1, row.angle)).render({64, 64}, 1);
        std::vector<std::string> seen;
        for (const auto& [x, y] : points) {
            seen.push_back(wheelColourAt(image, x, y));
        }
        EXPECT_EQ(seen, row.colours) << "turned " << row.angle;
        EXPECT_EQ(image.pixel(1, 1).a, 0) << "round, not square";
    }
    // The sphere: lit up and to the leading side, shaded at the far rim.
    const ui::Bitmap still = ui::ImageRenderer(OrbLogoBody::drawing(64, 1, 0)).render({64, 64}, 1);
    auto brightness = [&](int x, int y) {
        const auto c = still.pixel(x, y);
        return c.r + c.g + c.b;
    };
    EXPECT_GT(brightness(24, 22), brightness(40, 42) + 0.3);
}

TEST_F(OrbLogoTest, AnAnimatedOrbMovesFromWhenItIsShownAndAStillOneStands) {
    auto moving = show(OrbLogo{26, true}, {{100, 100}, {60, 60}});
    auto still = show(OrbLogo{26, false}, {{200, 100}, {60, 60}});
    EXPECT_THAT(moving->dump(), HasSubstr("scale=0.97,0.97"));
    clock.advance(1.6);
    EXPECT_THAT(moving->dump(), HasSubstr("scale=1.06,1.06")) << moving->dump();
    EXPECT_THAT(moving->dump(), ContainsRegex("rotation=96( |\n|$)")) << moving->dump();
    clock.advance(1.6);
    EXPECT_THAT(moving->dump(), HasSubstr("scale=0.97,0.97")) << moving->dump();
    EXPECT_THAT(still->dump(), HasSubstr("scale=0.97,0.97"));
    EXPECT_THAT(still->dump(), ContainsRegex("rotation=0( |\n|$)")) << still->dump();
}

} // namespace
} // namespace marlet
