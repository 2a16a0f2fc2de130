/*
 * Runs whole launch arrivals on a simulated desktop, with a test clock and a software GPU, from
 * start to the moment the window goes away. A test sets up the screens, the pointer and the status
 * item before start, because the place of arrival or the reason for skipping is settled there. It
 * then moves the clock and watches the mote's position, the hand-over and the log. The later tests
 * work on the scene alone and cover the environment's names and the timing of a forced arrival.
 */
#include "presence/LaunchArrival.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/ui/DisplayLink.hpp"
#include "presence/LadderPresence.hpp"
#include "tests/support/AppTest.hpp"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Point;
using platform::Rect;
using platform::Screen;

// Gives a test its desktop, clock and log through AppTest and selects the barIcon presence, so the
// anchor is the middle of the first status item. A test that wants an anchor has to call
// addStatusItem before start.
class LaunchArrivalTest : public testing::AppTest {
protected:
    // The bar icon's arrival, drawn on the software GPU.
    void SetUp() override {
        useSoftwareGpu();
        (void)platform::Defaults::standard().set(PresenceStyles::key, std::string("barIcon"));
    }
    // The renderer is built in the background before the window shows.
    void start(LaunchArrival& arrival) {
        arrival.start();
        clock.runUntilIdle();
    }
    static double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
    // Needs a status item to be there, since front() of an empty list is undefined.
    Point statusItemMiddle() const {
        const Rect frame = desktop.statusBar().items().front()->buttonFrame();
        return {frame.minX() + frame.size.width / 2, frame.minY() + frame.size.height / 2};
    }
    void addStatusItem() { desktop.statusBar().statusItem(platform::StatusItem::variableLength); }
    std::vector<std::string> arrivalLines() const { return logLinesStarting("launch arrival:"); }
};

TEST_F(LaunchArrivalTest, TheMoteWaitsOutTheOpeningThenFliesOntoTheStatusItemAndTheFramesStop) {
    addStatusItem();
    LaunchArrival arrival;
    start(arrival);
    ASSERT_TRUE(arrival.isShowing());
    // The mote starts in the middle of the screen, in points: (756, 491).
    const Point middle{1512 / 2.0, 982 / 2.0};
    EXPECT_LT(distance(*arrival.motePosition(), middle), 0.01);

    clock.advance(0.75);
    EXPECT_LT(distance(*arrival.motePosition(), middle), 0.01) << "the supernova opening plays 0.78 s";
    // The clock now stands at 0.85 s, so the mote has been flying for about 0.07 s and is more
    // than a point away.
    clock.advance(0.1);
    EXPECT_GT(distance(*arrival.motePosition(), middle), 1) << "off";

    double flown = 0.85;
    // The limit of 5 s turns an arrival that never hands over into a failed assertion instead of
    // an endless loop.
    while (!arrival.hasHandedOver() && flown < 5) {
        clock.advance(1 / 60.0);
        flown += 1 / 60.0;
    }
    ASSERT_TRUE(arrival.hasHandedOver());
    // The forced arrival would come at 2.98 s, so an earlier hand-over means the mote was really
    // caught at the item.
    EXPECT_LT(flown, 0.78 + 2.2) << "caught by the status item before the forced arrival";
    // Six scene units, 900 to the screen's height.
    EXPECT_LT(distance(*arrival.motePosition(), statusItemMiddle()), 6 * 982 / 900.0);
    EXPECT_TRUE(arrival.isShowing()) << "the arrival flares a moment";

    // The flare lasts 0.45 s after the arrival, and then the window closes.
    clock.advance(0.45);
    EXPECT_FALSE(arrival.isShowing());
    // The frame count is taken after the window has gone, so a display link still running would
    // raise it during the next second.
    const auto frames = platform::ui::DisplayLink::current().frames();
    clock.advance(1);
    EXPECT_EQ(platform::ui::DisplayLink::current().frames(), frames) << "no frames asked for any more";

    // Started again on the same object; the log below still has one line, so the refusal is
    // silent.
    start(arrival);
    EXPECT_FALSE(arrival.isShowing()) << "once per process";
    ASSERT_EQ(arrivalLines().size(), 1u);
    // The text after the word shader is left open, and so the line is compared by its beginning.
    EXPECT_TRUE(arrivalLines()[0].starts_with(
        "launch arrival: barIcon/light -> (1338, 970) on Built-in Retina Display 1512x982@2x, shader "))
        << arrivalLines()[0];
}

TEST_F(LaunchArrivalTest, AScreenChangeOrSleepEndsTheArrivalWithoutAHandOver) {
    addStatusItem();
    // The lambdas act on the fixture's desktop when called, so both can be listed here and sent in
    // turn, each to a fresh arrival.
    const std::function<void()> interruptions[] = {
        [&] { desktop.screens().postParametersChanged(); },
        [&] { desktop.workspace().notificationCenter().post(platform::Workspace::willSleep); },
    };
    for (const auto& interrupt : interruptions) {
        LaunchArrival arrival;
        start(arrival);
        // Half a second is still inside the 0.78 s opening, so the interruption comes before the
        // mote has left the middle.
        clock.advance(0.5);
        interrupt();
        clock.runUntilIdle();
        EXPECT_FALSE(arrival.isShowing());
        // Five seconds exceed the longest time this scene may take, about 4.03 s, so a flight that
        // had carried on unseen would have handed over by now.
        clock.advance(5);
        EXPECT_FALSE(arrival.hasHandedOver());
    }
}

TEST_F(LaunchArrivalTest, TheArrivalFliesOnTheScreenUnderThePointer) {
    const Screen main = platform::Screens::builtInDisplay();
    Screen left;
    left.displayID = 2;
    left.localizedName = "Left";
    // The second screen lies to the left of the main one, from x = -1920 to 0, so negative x
    // values belong to it.
    left.frame = {{-1920, 0}, {1920, 1080}};
    left.visibleFrame = {{-1920, 0}, {1920, 1055}};
    desktop.screens().setScreens({main, left});
    addStatusItem();

    // The point is written in the screens' own coordinates and goes through flipped, because
    // moveMouse counts y the other way.
    desktop.inputEvents().moveMouse(desktop.screens().flipped({-1000, 500}));
    LaunchArrival arrival;
    start(arrival);
    EXPECT_FALSE(arrival.isShowing());
    // The status item stands on the main screen and the pointer on Left, so the arrival is skipped
    // and not flown across screens.
    EXPECT_EQ(arrivalLines(),
              std::vector<std::string>{"launch arrival: barIcon stands at (1338, 970), which is "
                                       "not on Left - skipped"});

    desktop.inputEvents().moveMouse(desktop.screens().flipped({700, 500}));
    // The skipped attempt does not use up the arrival: a new one with the pointer on the main
    // screen shows at once.
    LaunchArrival again;
    start(again);
    ASSERT_TRUE(again.isShowing());
    // The start is the middle of the main screen, 1512 / 2 by 982 / 2, and not the pointer's
    // place.
    EXPECT_LT(distance(*again.motePosition(), {756, 491}), 0.01);
}

TEST_F(LaunchArrivalTest, NothingFliesWithoutAScreenAnAnchorOrAFreeScreen) {
    {
        // No status item has been added yet, so there is no anchor to fly to.
        LaunchArrival arrival;
        start(arrival);
        EXPECT_FALSE(arrival.isShowing());
    }
    addStatusItem();
    auto player = launch("com.example.Player", "Player");
    // The window has exactly the size of the built-in display, which is what makes it count as
    // full screen.
    player->addWindow("full screen", Rect{{0, 0}, {1512, 982}});
    // The presences' cached window list catches up in the background.
    LadderPresence::invalidateWindowRects();
    // The returned list is of no interest here; the call is made to start the refresh that
    // runUntilIdle then completes.
    LadderPresence::windowRects(clock.uptime());
    clock.runUntilIdle();
    {
        LaunchArrival arrival;
        start(arrival);
        EXPECT_FALSE(arrival.isShowing());
    }
    // The status item and the covering window are still in place, yet the log names the missing
    // screen, so that check comes before the other two.
    desktop.screens().setScreens({});
    {
        LaunchArrival arrival;
        start(arrival);
        EXPECT_FALSE(arrival.isShowing());
    }
    // One line per attempt, in the order of the blocks above; a skipped arrival always says why.
    EXPECT_EQ(arrivalLines(),
              (std::vector<std::string>{
                  "launch arrival: barIcon has no anchor on screen yet - skipped",
                  "launch arrival: a fullscreen window covers Built-in Retina Display - skipped",
                  "launch arrival: no screen to arrive on",
              }));
}

} // namespace
} // namespace marlet

namespace marlet {
namespace {

TEST_F(LaunchArrivalTest, TheEnvironmentNamesTheOpeningAndTheFlightExactly) {
    auto& environment = platform::Environment::current();
    // Names must match exactly, so "Gate" with a capital falls back to the supernova. The ceilings
    // differ just as the openings do: 4.0333 - 3.8733 = 0.16 s between supernova and galaxy, whose
    // openings last 0.78 and 0.62 s.
    const struct {
        std::optional<std::string> opening;
        LaunchArrivalOpening expected;
        float ceiling;
    } openings[] = {
        {std::nullopt, LaunchArrivalOpening::supernova, 4.0333334f},
        {"galaxy", LaunchArrivalOpening::galaxy, 3.8733335f},
        {"glory", LaunchArrivalOpening::glory, 4.1733335f},
        {"gate", LaunchArrivalOpening::gate, 4.1133333f},
        {"Gate", LaunchArrivalOpening::supernova, 4.0333334f},
        {"", LaunchArrivalOpening::supernova, 4.0333334f},
    };
    for (const auto& row : openings) {
        // An absent optional stands for a variable that is not set, the ordinary case at launch.
        environment.set(std::string(LaunchArrivalScene::openingVariable), row.opening);
        const auto opening = LaunchArrivalScene::openingFromEnvironment();
        EXPECT_EQ(opening, row.expected) << row.opening.value_or("absent");
        EXPECT_FLOAT_EQ(LaunchArrivalScene(false, LaunchArrivalPalette::light, opening,
                                           LaunchArrivalFlight::arc, 1512, 982, {}, 1)
                            .ceiling(),
                        row.ceiling);
    }
    // The impulse tells the three tunings apart. "Wide" and "none" are not known names and get the
    // same 1.7 as an absent variable.
    const struct {
        std::optional<std::string> name;
        float impulse;
    } flights[] = {
        {std::nullopt, 1.7f}, {"wide", 1.95f}, {"straight", 1.35f}, {"Wide", 1.7f}, {"none", 1.7f}};
    for (const auto& row : flights) {
        environment.set(std::string(LaunchArrivalFlight::environmentVariable), row.name);
        EXPECT_FLOAT_EQ(LaunchArrivalFlight::Tuning::fromEnvironment().impulse, row.impulse)
            << row.name.value_or("absent");
    }
}

TEST_F(LaunchArrivalTest, AMoteThatIsNeverCaughtArrivesAtTheForcedTime) {
    // No impulse and no pull: the mote stays at the middle, far from its anchor.
    const LaunchArrivalFlight::Tuning still{};
    LaunchArrivalScene scene(false, LaunchArrivalPalette::light, LaunchArrivalOpening::galaxy, still, 900,
                             900, {850, 850}, 1);
    // The forced arrival is due at 0.62 + 2.2 = 2.82 s. The margin of 0.02 s is a little more than
    // one step of 1/60 s, so rounding to whole steps cannot blur the two sides.
    scene.advance(0.62f + 2.2f - 0.02f);
    EXPECT_TRUE(scene.isFlying());
    scene.advance(0.62f + 2.2f + 0.02f);
    EXPECT_TRUE(scene.hasArrived());
    EXPECT_FALSE(scene.isFinished());
    scene.advance(0.62f + 2.2f + 0.45f);
    EXPECT_TRUE(scene.isFinished());
    const float finishedAt = scene.time();
    // 10 s is far past the end, which came about 3.27 s in, so any movement of the time would
    // show.
    scene.advance(10);
    EXPECT_EQ(scene.time(), finishedAt) << "a finished scene does not advance";

    // The anchor is the middle of a 900 × 900 screen, exactly where the mote starts, so the
    // distance to fly is zero.
    LaunchArrivalScene onTheSpot(false, LaunchArrivalPalette::light, LaunchArrivalOpening::galaxy,
                                 LaunchArrivalFlight::arc, 900, 900, {450, 450}, 1);
    onTheSpot.advance(0.6f);
    EXPECT_FALSE(onTheSpot.hasArrived()) << "the opening plays first";
    onTheSpot.advance(0.62f + 1 / 60.0f);
    EXPECT_TRUE(onTheSpot.hasArrived()) << "caught at the first step of its flight";
}

} // namespace
} // namespace marlet
