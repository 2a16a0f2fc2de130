#include "settings/OrbLogo.hpp"

#include "tests/support/AppUiTest.hpp"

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

class OrbLogoTest : public testing::AppUiTest {};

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
