/*
 * Runs the closing transition, its scene, the mote picture and the choice of destination against a
 * simulated desktop and a clock the tests advance by hand. The transition tests share a fixture
 * and withhold a piece by changing one of its fields before a start. The scene tests draw single
 * moments to bitmaps and check pixels, without a transition. The remaining tests call plain
 * functions and compare numbers that follow from the geometry.
 */
#include "onboarding/cinematic/OnboardingCinematicDestination.hpp"
#include "onboarding/cinematic/OnboardingCinematicScene.hpp"
#include "onboarding/cinematic/OnboardingCinematicTransition.hpp"
#include "onboarding/cinematic/SolarMoteSprite.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Shape.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using platform::Point;
using platform::Rect;
using platform::Screen;

Screen screenAt(std::uint32_t id, Rect frame) {
    Screen screen;
    screen.displayID = id;
    screen.frame = frame;
    screen.visibleFrame = frame;
    return screen;
}

// A tour window over one or two screens, and a transition whose motes fly to a point the test names.
class OnboardingCinematicTest : public testing::AppUiTest {
protected:
    std::optional<Point> target = Point{700, 880};
    bool spriteMade = true;
    // The callbacks read the fixture's fields when they are called, so changing target or
    // spriteMade after construction affects the next start.
    std::shared_ptr<OnboardingCinematicTransition> transition =
        std::make_shared<OnboardingCinematicTransition>(OnboardingCinematicTransition::Effects{
            .destination = [this](const Screen&) { return target; },
            .sprite = [this] { return spriteMade ? SolarMoteSprite::warm() : nullptr; },
        });
    int completed = 0;

    OnboardingCinematicTest() { desktop.screens().setScreens({screenAt(1, {{0, 0}, {1440, 900}})}); }

    std::shared_ptr<HostingWindow> tour(Rect frame = {{200, 90}, {1040, 720}}) {
        return show(ui::Shape::rectangle().fill(ui::Color::rgb(0.2, 0.4, 0.6)), frame);
    }
    bool start(HostingWindow& from) {
        clock.runUntilIdle();
        return transition->start(from, [this] { ++completed; });
    }
};

// The transition covers every screen from above, lets clicks through, hides the tour window and ends
// by itself once, after the scene's length.
TEST_F(OnboardingCinematicTest, ItPlaysOverTheScreensAndCompletesOnceAtItsEnd) {
    auto from = tour();
    ASSERT_TRUE(start(*from));
    ASSERT_TRUE(transition->isRunning());
    platform::Window& window = transition->window()->window();
    EXPECT_EQ(window.level(), 27);
    EXPECT_EQ(window.collectionBehavior(), 274u);
    EXPECT_TRUE(window.ignoresMouseEvents());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.frame(), (Rect{{0, 0}, {1440, 900}}));
    EXPECT_EQ(from->window().alphaValue(), 0);
    EXPECT_FALSE(start(*from)) << "one at a time";

    clock.advance(2.5);
    EXPECT_EQ(completed, 0);
    ASSERT_TRUE(transition->isRunning());
    // The end is noticed on a tick, so one frame interval is added to the 0.05 s still missing
    // from 2.55 s, which makes about 2.567 s in all.
    clock.advance(0.05 + OnboardingCinematicView::frameInterval);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(transition->isRunning());
    EXPECT_FALSE(window.isVisible());
    clock.advance(3);
    EXPECT_EQ(completed, 1);

    // start left it at 0, and the end of the run does not bring it back.
    from->window().setAlphaValue(1);
    EXPECT_TRUE(start(*from)) << "the same transition plays again";
}

// A screen change or sleep ends it early and still completes it, once; a cancel never does.
TEST_F(OnboardingCinematicTest, AScreenChangeOrSleepEndsItWithItsCompletionAndACancelWithout) {
    auto from = tour();
    // Each ending strikes in the middle of a fresh run; the name labels a failure and picks the
    // expected count.
    const std::pair<const char*, std::function<void()>> endings[] = {
        {"screens", [this] { desktop.screens().postParametersChanged(); }},
        {"sleep",
         [this] {
             platform::Desktop::current().workspace().notificationCenter().post(
                 platform::Workspace::willSleep);
         }},
        {"cancel", [this] { transition->cancel(); }},
    };
    for (const auto& [name, end] : endings) {
        completed = 0;
        from->window().setAlphaValue(1);
        ASSERT_TRUE(start(*from)) << name;
        clock.advance(0.5);
        end();
        // The two notifications are observed through the main queue, so the queue must be drained
        // before their effect is checked; cancel acts at once.
        clock.runUntilIdle();
        EXPECT_FALSE(transition->isRunning()) << name;
        // Another signal, and more time than the 2.05 s the scene had left, would bring a second
        // completion if an observer or the timer outlived the ending.
        desktop.screens().postParametersChanged();
        clock.advance(3);
        EXPECT_EQ(completed, std::string(name) == "cancel" ? 0 : 1) << name;
    }
}

// Without every piece it does not start and changes nothing; a missing mote says so once.
TEST_F(OnboardingCinematicTest, AMissingPieceLeavesEverythingAsItWas) {
    auto from = tour();
    target = std::nullopt;
    EXPECT_FALSE(start(*from)) << "no destination";
    target = Point{700, 880};
    // This frame misses the one screen entirely, so screenOf finds none and the destination is not
    // even asked for.
    auto offScreen = tour({{5000, 5000}, {400, 300}});
    EXPECT_FALSE(start(*offScreen)) << "no screen";
    spriteMade = false;
    EXPECT_FALSE(start(*from)) << "no mote";
    // One line for three refusals, because the first two return before the sprite is asked for.
    EXPECT_EQ(logCount("onboarding: the cinematic transition has no mote picture; the tour ends with its own "
                       "dissolve"),
              1);
    EXPECT_FALSE(transition->isRunning());
    EXPECT_EQ(from->window().alphaValue(), 1);
    transition->cancel();
    clock.advance(3);
    EXPECT_EQ(completed, 0);
}

// Page and destination are measured from the corner of all the screens together.
TEST_F(OnboardingCinematicTest, PageAndDestinationAreMeasuredFromTheUnionOfTheScreens) {
    // The second screen reaches further left and down, so the union's corner is (-1920, -100); its
    // top is the higher of 900 and 980, which gives a height of 1080.
    desktop.screens().setScreens(
        {screenAt(1, {{0, 0}, {1440, 900}}), screenAt(2, {{-1920, -100}, {1920, 1080}})});
    auto from = tour({{200, 90}, {1040, 720}});
    ASSERT_TRUE(start(*from));
    const OnboardingCinematicScene& scene = transition->view()->scene();
    EXPECT_EQ(scene.canvas(), (platform::Size{3360, 1080}));
    // Subtracting the corner adds 1920 and 100: (200, 90) becomes (2120, 190), and the target
    // (700, 880) becomes (2620, 980).
    EXPECT_EQ(scene.page(), (Rect{{2120, 190}, {1040, 720}}));
    EXPECT_EQ(scene.destination(), (Point{2620, 980}));
    EXPECT_EQ(transition->window()->window().frame(), (Rect{{-1920, -100}, {3360, 1080}}));
}

// Renders one moment at scale 1, so a bitmap pixel is a canvas point. Without the opaque ground,
// alpha shows just what the scene drew.
ui::Bitmap drawAt(const OnboardingCinematicScene& scene, double t) {
    return ui::ImageRenderer(ui::CanvasView([&scene, t](ui::Canvas& canvas, const ui::Rect&) {
               scene.draw(canvas, false, t);
           }))
        .render(scene.canvas(), 1);
}

class OnboardingCinematicSceneTest : public testing::AppUiTest {
protected:
    // Members are built in the order they are declared, so the page must stay above the scene that
    // takes it.
    std::shared_ptr<const ui::Bitmap> page = [] {
        return std::make_shared<const ui::Bitmap>(
            ui::ImageRenderer(ui::Shape::rectangle().fill(ui::Color::rgb(0, 0, 1))).render({200, 100}, 1));
    }();
    OnboardingCinematicScene scene{
        page, false, {600, 400}, {{100, 150}, {200, 100}}, {500, 380}, SolarMoteSprite::warm()};
};

// At the start only the page shows, with its rounded corners; at the end nothing is left.
TEST_F(OnboardingCinematicSceneTest, ItBeginsWithThePageAloneAndEndsWithNothing) {
    const ui::Bitmap start = drawAt(scene, 0);
    // The page (y up) spans x 100…300 and, on the bitmap (y down), rows 150…250.
    EXPECT_EQ(start.pixel(200, 200).a, 1);
    EXPECT_NEAR(start.pixel(200, 200).b, 1, 0.01);
    // The pixel's middle lies 1.5 in from both sides, about 37.5 from the centre of the corner's
    // arc and so outside its radius of 28.
    EXPECT_EQ(start.pixel(101, 151).a, 0) << "the corner is rounded";
    EXPECT_GT(start.pixel(130, 152).a, 0.9) << "inside the curve";
    int outside = 0;
    for (int y = 0; y < 400; y += 3) {
        for (int x = 0; x < 600; x += 3) {
            const bool inPage = x >= 100 && x < 300 && y >= 150 && y < 250;
            outside += !inPage && start.pixel(x, y).a > 0;
        }
    }
    EXPECT_EQ(outside, 0) << "no mote, sweep or glow yet";

    const ui::Bitmap end = drawAt(scene, OnboardingCinematicScene::duration);
    int lit = 0;
    // Unlike the check at the start, this looks at every pixel, so a single lit one fails it.
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 600; ++x) {
            lit += end.pixel(x, y).a > 0;
        }
    }
    EXPECT_EQ(lit, 0);
    const ui::Bitmap midway = drawAt(scene, 1.3);
    int shining = 0;
    for (int y = 0; y < 400; y += 2) {
        for (int x = 0; x < 600; x += 2) {
            shining += midway.pixel(x, y).a > 0;
        }
    }
    EXPECT_GT(shining, 500) << "motes and the glow on the way";
}

// The motes come from a fixed seed: the same on every run, each from its edge of the page.
TEST_F(OnboardingCinematicSceneTest, TheMotesAreTheSameOnEveryRun) {
    // Built without either picture, which shows that the motes depend on neither the snapshot nor
    // the sprite.
    const OnboardingCinematicScene again{nullptr,    false,  {600, 400}, {{100, 150}, {200, 100}},
                                         {500, 380}, nullptr};
    ASSERT_EQ(scene.motes().size(), 300u);
    EXPECT_EQ(scene.motes(), again.motes());
    for (std::size_t i = 0; i < scene.motes().size(); ++i) {
        const auto& mote = scene.motes()[i];
        // The sides take turns, which gives each of them 75 motes.
        ASSERT_EQ(mote.side, static_cast<int>(i % 4));
        const Point o = mote.origin;
        const bool onEdge = mote.side == 0   ? o.y == 250
                            : mote.side == 1 ? o.x == 300
                            : mote.side == 2 ? o.y == 150
                                             : o.x == 100;
        EXPECT_TRUE(onEdge) << i;
        EXPECT_GE(mote.delay, 0.13);
        EXPECT_LE(mote.delay, 0.59);
        EXPECT_GE(mote.size, 5);
        EXPECT_LE(mote.size, 21);
        EXPECT_LE(mote.orbitRadius, 66);
    }
    // Mote 5 belongs to side 1, the right edge; at progress 0 the swirl must not have moved it
    // yet.
    EXPECT_EQ(scene.gatherPoint(scene.motes()[5], 0), scene.motes()[5].origin);
    // The centre is (100 + 200 / 2, 150 + 100 / 2), and the bend of 40 must vanish at both ends.
    EXPECT_EQ(scene.flightPoint(0, 40), (Point{200, 200})) << "the stream leaves from the page centre";
    EXPECT_EQ(scene.flightPoint(1, 40), (Point{500, 380}));
}

// The mote picture: opaque at its heart, nothing in its corners, and the warm one in its colour.
TEST(SolarMoteSpriteTest, TheMoteIsOpaqueAtItsHeartAndClearInItsCorners) {
    // With 72 pixels to a side the middle falls between 35 and 36, so a pixel on either side of it
    // is checked.
    EXPECT_EQ(SolarMoteSprite::alphaAt(36, 36), 255);
    EXPECT_EQ(SolarMoteSprite::alphaAt(35, 35), 255);
    for (auto [column, row] : {std::pair{0, 0}, {71, 0}, {0, 71}, {71, 71}}) {
        EXPECT_EQ(SolarMoteSprite::alphaAt(column, row), 0) << column << "," << row;
    }
    // The two pixels mirror each other about the middle, at (-0.153, -0.069) and (0.153, 0.069),
    // so halo and edge fade are equal and the tail makes most of the difference.
    EXPECT_GT(SolarMoteSprite::alphaAt(30, 33), SolarMoteSprite::alphaAt(41, 38)) << "the tail leans up left";
    const auto warm = SolarMoteSprite::warm();
    ASSERT_NE(warm, nullptr);
    // Alpha is full here, so the stored bytes are the tint apart from rounding: 201 / 255 is 0.788
    // and 97 / 255 is 0.380.
    const ui::Rgba heart = warm->pixel(36, 36);
    EXPECT_NEAR(heart.r, 1, 0.01);
    EXPECT_NEAR(heart.g, 0.79, 0.01);
    EXPECT_NEAR(heart.b, 0.38, 0.01);
    EXPECT_EQ(heart.a, 1);
    EXPECT_EQ(SolarMoteSprite::image()->pixel(36, 36).g, 1);
}

// Where the motes fly for each presence.
TEST(OnboardingCinematicDestinationTest, EachPresenceHasItsPlace) {
    // The two auxiliary areas leave x 660 to 852 free; the middle of that gap, 756, is also the
    // middle of the screen.
    Screen notched = screenAt(1, {{0, 0}, {1512, 982}});
    notched.backingScaleFactor = 2;
    notched.auxiliaryTopLeftArea = Rect{{0, 950}, {660, 32}};
    notched.auxiliaryTopRightArea = Rect{{852, 950}, {660, 32}};
    // Stands to the right of the notched screen, so its middle is at 1512 + 960 = 2472 and its
    // right edge at 3432.
    Screen plain = screenAt(2, {{1512, 0}, {1920, 1080}});
    plain.backingScaleFactor = 1;
    struct Case {
        const char* name;
        PresenceStyle presence;
        AppOrbStyle orb;
        const Screen* screen;
        std::optional<Point> expected;
    };
    // Both drop points lie 23.25 below their screen's top, 982 or 1080. The water points lie 49
    // pixels outside the corner: 24.5 points at scale 2, 49 at scale 1. The bar icon's point is
    // the middle of the button, (1200 + 10, 958 + 12).
    const Case cases[] = {
        {"drop under the notch", PresenceStyle::drop, AppOrbStyle::light, &notched, Point{756, 958.75}},
        {"drop without a notch", PresenceStyle::drop, AppOrbStyle::water, &plain, Point{2472, 1056.75}},
        {"left, light", PresenceStyle::dropBottomLeft, AppOrbStyle::light, &notched, Point{0, 0}},
        {"right, light", PresenceStyle::dropBottomRight, AppOrbStyle::light, &plain, Point{3432, 0}},
        {"left, water", PresenceStyle::dropBottomLeft, AppOrbStyle::water, &notched, Point{-24.5, 0}},
        {"right, water at scale 1", PresenceStyle::dropBottomRight, AppOrbStyle::water, &plain,
         Point{3481, 0}},
        {"bar icon", PresenceStyle::barIcon, AppOrbStyle::light, &notched, Point{1210, 970}},
    };
    for (const Case& c : cases) {
        const OnboardingCinematicDestination::Effects effects{
            .presence = [&c] { return c.presence; },
            .orbStyle = [&c] { return c.orb; },
            .statusItemButtonFrame =
                [] {
                    return std::optional(Rect{{1200, 958}, {20, 24}});
                },
        };
        EXPECT_EQ(OnboardingCinematicDestination::point(*c.screen, effects), c.expected) << c.name;
    }
    // Without a button frame the bar icon has no point, and a transition given no destination
    // refuses to start.
    const OnboardingCinematicDestination::Effects noButton{
        .presence = [] { return PresenceStyle::barIcon; },
        .orbStyle = [] { return AppOrbStyle::light; },
        .statusItemButtonFrame = [] { return std::optional<Rect>(); },
    };
    EXPECT_EQ(OnboardingCinematicDestination::point(notched, noButton), std::nullopt);
}

} // namespace
} // namespace marlet
