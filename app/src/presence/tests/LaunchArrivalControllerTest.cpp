/*
 * Checks where a launch arrival ends and how its controller takes it from start to hand-over. The
 * anchor test is pure geometry; the others share a fixture with a software GPU and one
 * DropPresence. Since start() has the renderer built in the background, they run the clock to idle
 * before looking at the window, then move time on until the arrival hands over to the presence,
 * finishes or is closed by its ceiling. Style and opening come from the defaults and the
 * environment and are set before the arrival is made.
 */
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "presence/DropPresence.hpp"
#include "presence/LaunchArrival.hpp"
#include "presence/LaunchArrivalAnchor.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Point;
using platform::Rect;

TEST(LaunchArrivalAnchorTest, EachStyleFindsItsPlaceAndTheScreenTakesItWithinAPoint) {
    const Rect screen{{0, 0}, {1512, 982}};
    const Rect item{{1320, 958}, {36, 24}};
    // The notch is an x position and goes before the middle of the screen; without it a drop falls
    // back to 1512 / 2 = 756, two points below the top edge at 982. The item matters to barIcon,
    // whose place is the item's centre: 1320 + 36 / 2 = 1338 and 958 + 24 / 2 = 970. An item
    // without width gives no place, and a notch does not stand in for it.
    const struct {
        PresenceStyle style;
        std::optional<double> notch;
        std::optional<Rect> item;
        std::optional<Point> expected;
    } points[] = {
        {PresenceStyle::drop, 756, std::nullopt, Point{756, 980}},
        {PresenceStyle::drop, std::nullopt, item, Point{756, 980}},
        {PresenceStyle::drop, 700, std::nullopt, Point{700, 980}},
        // The corner anchors lie beyond the edges at this scale: kept 12 points inside.
        {PresenceStyle::dropBottomLeft, std::nullopt, std::nullopt, Point{12, 12}},
        {PresenceStyle::dropBottomRight, std::nullopt, std::nullopt, Point{1500, 12}},
        {PresenceStyle::barIcon, std::nullopt, item, Point{1338, 970}},
        {PresenceStyle::barIcon, std::nullopt, Rect{{1320, 958}, {0, 24}}, std::nullopt},
        {PresenceStyle::barIcon, 756, std::nullopt, std::nullopt},
    };
    for (const auto& row : points) {
        EXPECT_EQ(LaunchArrivalAnchor::point(row.style, row.notch, row.item, screen, 2), row.expected)
            << PresenceStyles::rawValue(row.style);
    }
    const Rect second{{-1920, 0}, {1920, 1080}};
    // The second screen spans x from -1920 to 0 and y from 0 to 1080. One point beyond the left or
    // lower edge still belongs to it, but on the right and at the top that limit is open: 0.5 is
    // taken and 1 is not, 1080 is taken and 1081 is not. The result is measured from the screen's
    // origin without clamping, so x -1921 becomes -1 and -1000 becomes 920.
    const struct {
        Point global;
        std::optional<Point> relative;
    } edges[] = {
        {{-1921, 500}, Point{-1, 500}}, {{-1000, -1}, Point{920, -1}},     {{0.5, 500}, Point{1920.5, 500}},
        {{1, 500}, std::nullopt},       {{-1000, 1080}, Point{920, 1080}}, {{-1000, 1081}, std::nullopt},
        {{-1922, 500}, std::nullopt},   {{-1000, -2}, std::nullopt},
    };
    for (const auto& row : edges) {
        EXPECT_EQ(LaunchArrivalAnchor::relativePoint(row.global, second), row.relative)
            << row.global.x << ", " << row.global.y;
    }
}

class LaunchArrivalControllerTest : public testing::AppTest {
protected:
    void SetUp() override { useSoftwareGpu(); }
    void useStyle(std::string_view style) {
        (void)platform::Defaults::standard().set(PresenceStyles::key, std::string(style));
    }
    // Both closures reach into the fixture, so an arrival must not outlive it. The onboarding flag
    // is read when the arrival asks, not when the effects are made.
    LaunchArrival::Effects effects() {
        return {.onboardingPresenting = [this] { return onboardingPresenting; },
                .dropPresence = [this]() -> DropPresence& { return drop; }};
    }
    std::vector<std::string> arrivalLines() const { return logLinesStarting("launch arrival:"); }

    bool onboardingPresenting = false;
    DropPresence drop;
};

TEST_F(LaunchArrivalControllerTest, TheWindowCoversTheScreenAboveEverythingAndTakesNoClick) {
    useStyle("drop");
    LaunchArrival arrival(effects());
    arrival.start();
    EXPECT_FALSE(arrival.isShowing()) << "the renderer is built in the background first";
    clock.runUntilIdle();
    ASSERT_TRUE(arrival.isShowing());
    const auto& window = *arrival.window();
    EXPECT_EQ(window.frame(), (Rect{{0, 0}, {1512, 982}}));
    EXPECT_EQ(window.level(), 25);
    EXPECT_EQ(window.collectionBehavior(), 273u);
    EXPECT_TRUE(window.ignoresMouseEvents());
    EXPECT_FALSE(window.canBecomeKey());
    EXPECT_FALSE(window.canBecomeMain());
    EXPECT_TRUE(window.isVisible());
    // 1512 points at a backing scale of 2.
    EXPECT_EQ(arrival.view()->metal()->drawableWidth, 3024);
    // The shader is built while the test's clock stands still.
    EXPECT_EQ(arrivalLines(), std::vector<std::string>{"launch arrival: drop/light -> (756, 980) on Built-in "
                                                       "Retina Display 1512x982@2x, shader 0 ms"});

    clock.advance(0.5);
    EXPECT_GT(arrival.view()->metal()->presentedFrames(), 10u);
    const auto frame = arrival.view()->metal()->contents();
    ASSERT_TRUE(frame);
    // The drawable is 3024 by 1964 pixels, so (1512, 982) is its centre. Index 3 is alpha, and
    // zero near the corner means that nothing is drawn there.
    EXPECT_GT(frame->pixel(1512, 982)[3], 0) << "the waiting mote at the middle";
    EXPECT_EQ(frame->pixel(20, 20)[3], 0);
}

TEST_F(LaunchArrivalControllerTest, OnlyTheTopDropFliesAtTheScreensVisualScale) {
    platform::Screen small;
    small.displayID = 3;
    small.localizedName = "Small";
    small.frame = {{0, 0}, {1280, 720}};
    small.visibleFrame = {{0, 0}, {1280, 695}};
    small.backingScaleFactor = 1;
    desktop.screens().setScreens({small});
    // 720 / 900 for the top drop; 900 scene units to the screen's height.
    for (const auto& [style, unitsPerPoint] : {std::pair{"drop", 1.0f}, std::pair{"dropBottomLeft", 1.25f}}) {
        useStyle(style);
        LaunchArrival arrival(effects());
        arrival.start();
        clock.runUntilIdle();
        ASSERT_TRUE(arrival.isShowing()) << style;
        // 900 / 720 gives 1.25 scene units per point. The top drop multiplies that by its visual
        // scale of 0.8, which makes 1.
        EXPECT_FLOAT_EQ(arrival.view()->loop().scene.unitsPerPoint(), unitsPerPoint) << style;
        EXPECT_EQ(arrival.view()->metal()->drawableWidth, 1280);
    }
}

TEST_F(LaunchArrivalControllerTest, TheArrivalTurnsTheWelcomeOnForASecondUnlessOnboardingShows) {
    // The round without onboarding has to come first: log counts add up over a test, so the line
    // must still be missing there.
    for (const bool onboarding : {false, true}) {
        onboardingPresenting = onboarding;
        useStyle("dropBottomRight");
        platform::Environment::current().set(std::string(LaunchArrivalScene::openingVariable), "galaxy");
        LaunchArrival arrival(effects());
        arrival.start();
        clock.runUntilIdle();
        ASSERT_TRUE(arrival.isShowing());
        // The forced arrival comes 2.2 s after the opening at the latest.
        for (int frame = 0; frame < 240 && !arrival.hasHandedOver(); ++frame) {
            // Steps of one frame let the loop stop within 1 / 60 s of the hand-over. The limit of
            // 240 frames, 4 s, ends the loop if the arrival never comes.
            clock.advance(1 / 60.0);
        }
        ASSERT_TRUE(arrival.hasHandedOver());
        EXPECT_EQ(drop.onboardingWelcomeActive(), !onboarding);
        EXPECT_EQ(logCount("launch arrival: onboarding opened meanwhile - the presence is left to it"),
                  onboarding ? 1 : 0);
        // The hand-over may lie up to 1 / 60 s, about 0.017 s, before the end of the loop's last
        // step, so a margin of 0.02 s keeps this moment inside the welcome. The 0.04 s added next
        // then passes its end by at least 0.02 s.
        clock.advance(LaunchArrival::welcomeDuration - 0.02);
        EXPECT_EQ(drop.onboardingWelcomeActive(), !onboarding);
        clock.advance(0.04);
        EXPECT_FALSE(drop.onboardingWelcomeActive());
        EXPECT_FALSE(arrival.isShowing()) << "finished 0.42 s after the arrival";
    }
}

TEST_F(LaunchArrivalControllerTest, ReducedMotionOrNoRendererHandsOverAtOnceWithoutAWindow) {
    useStyle("drop");
    desktop.workspace().setReduceMotion(true);
    const auto windowsBefore = desktop.windows().windows().size();
    {
        LaunchArrival arrival(effects());
        arrival.start();
        EXPECT_TRUE(arrival.hasHandedOver()) << "at once, with no renderer to wait for";
        EXPECT_TRUE(drop.onboardingWelcomeActive());
        // A second start() must change nothing: the log check at the end finds the reduced-motion
        // line only once.
        arrival.start();
        // Long enough for the welcome to end, which the next block needs: it shares this
        // DropPresence and has to see the welcome turned on anew.
        clock.advance(2);
        EXPECT_FALSE(drop.onboardingWelcomeActive());
        EXPECT_FALSE(arrival.isShowing());
    }
    desktop.workspace().setReduceMotion(false);
    platform::gpu::GpuSwitches::current().noDevice = true;
    {
        LaunchArrival arrival(effects());
        arrival.start();
        // Here the hand-over has to be waited for, because the renderer's failure comes out of the
        // background build.
        clock.runUntilIdle();
        EXPECT_TRUE(arrival.hasHandedOver());
        EXPECT_TRUE(drop.onboardingWelcomeActive());
        EXPECT_FALSE(arrival.isShowing());
    }
    EXPECT_EQ(desktop.windows().windows().size(), windowsBefore);
    EXPECT_EQ(arrivalLines(), (std::vector<std::string>{
                                  "launch arrival: reduce motion - presence unfolds in place",
                                  "launch arrival: no Metal renderer - presence unfolds in place",
                              }));
}

TEST_F(LaunchArrivalControllerTest, FramesThatStopEndAtTheCeilingOfTheirOpening) {
    useStyle("barIcon");
    // The barIcon style has no place without an item's frame, so the status bar gets an item
    // before the arrival starts.
    desktop.statusBar().statusItem(platform::StatusItem::variableLength);
    // The ceiling follows the length of the opening: the galaxy's 0.62 s and the supernova's 0.78
    // s both leave 3.2533 s after it. The log rounds to one decimal, so 3.8733335 reads 3.9 and
    // 4.0333334 reads 4.0.
    const struct {
        const char* opening;
        double ceiling;
        const char* line;
    } rows[] = {
        {"galaxy", 3.8733335, "launch arrival: closed by its 3.9 s ceiling - its frames did not finish it"},
        {"glory", 4.1733335, "launch arrival: closed by its 4.2 s ceiling - its frames did not finish it"},
        {"gate", 4.1133333, "launch arrival: closed by its 4.1 s ceiling - its frames did not finish it"},
        {"supernova", 4.0333334,
         "launch arrival: closed by its 4.0 s ceiling - its frames did not finish it"},
    };
    for (const auto& row : rows) {
        platform::Environment::current().set(std::string(LaunchArrivalScene::openingVariable), row.opening);
        LaunchArrival arrival(effects());
        arrival.start();
        clock.runUntilIdle();
        ASSERT_TRUE(arrival.isShowing());
        // Covered, the window draws nothing and its scene stands still.
        desktop.windows().setCovered(arrival.window(), true);
        clock.runUntilIdle();
        EXPECT_TRUE(arrival.view()->isPaused());
        // The ceiling has to run on the clock, as the frames have stopped. The two checks enclose
        // it by 0.02 s on either side.
        clock.advance(row.ceiling - 0.02);
        EXPECT_TRUE(arrival.isShowing()) << row.opening;
        EXPECT_FALSE(arrival.hasHandedOver());
        clock.advance(0.04);
        EXPECT_FALSE(arrival.isShowing()) << row.opening;
        EXPECT_EQ(logCount(row.line), 1) << row.opening;
    }
}

TEST_F(LaunchArrivalControllerTest, AnUncoveredWindowCatchesUpWithItsClock) {
    useStyle("drop");
    LaunchArrival arrival(effects());
    arrival.start();
    clock.runUntilIdle();
    clock.advance(0.1);
    desktop.windows().setCovered(arrival.window(), true);
    clock.advance(1.5);
    // The scene stands near 0.1 s, where covering the window stopped its frames.
    EXPECT_LT(arrival.view()->loop().scene.time(), 0.2f);
    desktop.windows().setCovered(arrival.window(), false);
    // One frame is enough to make up all the missed time: 0.1 + 1.5 + 1 / 60 is about 1.62 s.
    clock.advance(1 / 60.0);
    EXPECT_TRUE(arrival.view()->loop().scene.isFlying()) << "past the supernova's 0.78 s";
    EXPECT_GT(arrival.view()->loop().scene.time(), 1.5f);
}

} // namespace
} // namespace marlet
