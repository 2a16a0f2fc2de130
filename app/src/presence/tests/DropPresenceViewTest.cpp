/*
 * Drives a single drop view through its states and checks its motion, the values it hands to the
 * shaders, and when it stops ticking. Setting a state starts the display link; each tick moves the
 * emergence and recognition envelopes on, and once an idle view has settled the link gives way to
 * a slow beat. Several tests switch the GPU device off, since the envelopes and uniforms are
 * computed without one. The GPU switches are set before a view is made or given a state, because
 * the first tick happens inside that state change.
 */
#include "presence/DropPresenceView.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "platform/ui/DisplayLink.hpp"
#include "tests/support/AppTest.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace marlet {
namespace {

class DropPresenceViewTest : public testing::AppTest {
protected:
    DropPresenceViewTest() { useSoftwareGpu(); }
    // A presence window at the top of the built-in display, the drop hanging from its top edge.
    std::shared_ptr<DropPresenceView> topView(platform::Size size = {214, 127}) {
        // With the default size the window is centred under the top edge of the 1512 by 982
        // display: 756 - 107 = 649 and 982 - 127 = 855.
        auto window = desktop.windows().create({.frame = {{649, 855}, size},
                                                .level = platform::WindowLevel::statusBar,
                                                .collectionBehavior = 273,
                                                .ignoresMouseEvents = true});
        // Tests reach the window of the view made last through windows.back().
        windows.push_back(window);
        auto view = DropPresenceView::make(size);
        view->setWindow(window);
        // Source and output anchor coincide at the top middle, with no rotation and no mirroring,
        // so the drop is drawn as it is. Anchor y counts down from the top of the canvas.
        view->renderTransform = {size, {size.width / 2, 0}, {size.width / 2, 0}, 0, 1};
        window->orderFrontRegardless();
        return view;
    }
    // The shared GPU objects could not be made: the failure is logged once, nothing is drawn, and
    // the link rests once the drop is idle.
    void expectEmptyWindowsThatRest(const std::string& line) {
        auto view = topView();
        view->setState(DropState::recording, false, false);
        clock.advance(1);
        // Failing to get the GPU objects must not stop the animation itself: the envelopes still
        // need ticks to run back to rest.
        EXPECT_TRUE(view->isLinkRunning());
        view->setState(DropState::idle, false, false);
        clock.advance(3);
        EXPECT_FALSE(view->isLinkRunning()) << "no frame is submitted, and still the view rests";
        EXPECT_TRUE(view->hasIdleBeat());
        // The display link's own counter is compared, so a link that kept ticking without drawing
        // would be caught as well.
        const auto frames = platform::ui::DisplayLink::current().frames();
        clock.advance(5);
        EXPECT_EQ(platform::ui::DisplayLink::current().frames(), frames) << "nothing ticks at rest";
        EXPECT_FALSE(view->metal()->contents()) << "transparent";
        EXPECT_EQ(logCount(line), 1);
        EXPECT_EQ(logLinesStarting("drop: ").size(), 1u) << "one line, no other failure";
    }
    std::vector<std::shared_ptr<platform::Window>> windows;
};

TEST_F(DropPresenceViewTest, TheUniformBlocksHaveTheShadersLayout) {
    const DropUniforms drop;
    // The shader reads these blocks as raw bytes, so both sides must agree on the size. A field
    // added on the C++ side alone would change 80 or 84 and fail here.
    EXPECT_EQ(sizeof drop, 80u);
    EXPECT_EQ(drop.scale, 2);
    EXPECT_EQ(drop.outputAnchorX, 107);
    EXPECT_EQ(sizeof(SolarUniforms), 84u);
    EXPECT_EQ(SolarUniforms{}.recognitionReveal, 1);
}

TEST_F(DropPresenceViewTest, TheFrameGateWaitsForTheCompositorAndGivesUpAfterTwoSeconds) {
    using enum DropPresenceView::Gate;
    // With fewer than two frames in flight the gate is open. From two on it stays shut up to and
    // including 2.0 s of silence, and after that it draws and starts the count afresh, however
    // many frames are outstanding.
    const struct {
        int inFlight;
        double since;
        DropPresenceView::Gate gate;
    } cases[] = {{0, 0, draw},   {1, 0.01, draw},           {2, 0.01, skip},
                 {2, 2.0, skip}, {2, 2.01, drawAfterReset}, {5, 9, drawAfterReset}};
    for (const auto& c : cases) {
        EXPECT_EQ(DropPresenceView::frameGate(c.inFlight, c.since), c.gate) << c.inFlight << " " << c.since;
    }
}

TEST_F(DropPresenceViewTest, EachTickStepsTheEmergenceWithTheFirstTickAndLongPausesBounded) {
    platform::gpu::GpuSwitches::current().noDevice = true;
    // The corner motion has its own, quicker curve, hence the separate pair of expected values.
    const struct {
        bool corner;
        double afterFirst; // a sixtieth of a second
        double afterPause; // then a second's pause counts as 0.05 s
    } cases[] = {{false, 0.0177778, 0.1856}, {true, 0.0205444, 0.2103}};
    for (const auto& c : cases) {
        auto view = topView();
        if (c.corner) {
            view->configureCornerMotion(2);
        }
        view->setState(DropState::recording, false, false);
        // The clock has not moved since the state was set, so this value comes from the tick made
        // inside setState, which counts as 1/60 s because no earlier tick exists to measure from.
        EXPECT_NEAR(view->emergence(), c.afterFirst, 1e-5) << c.corner;
        // Blocking the main thread keeps the link from ticking during this second. The single
        // advance below then meets a gap of 1 s, which is cut to 0.05 s so that the drop does not
        // jump out.
        clock.advance(1, platform::ManualClock::Main::blocked);
        view->advance();
        EXPECT_NEAR(view->emergence(), c.afterPause, 1e-3) << c.corner;
        view->stop();
    }
}

TEST_F(DropPresenceViewTest, TheUniformsFollowTheTopAndCornerTransforms) {
    platform::gpu::GpuSwitches::current().noDevice = true;
    auto top = topView();
    top->topVisualScale = 0.8;
    top->setState(DropState::recording, false, true);
    clock.advance(3);
    auto u = top->dropUniforms(clock.uptime(), 0.1f);
    // The resolution is in pixels at backing scale 2: 214 * 2 = 428 and 127 * 2 = 254.
    EXPECT_EQ(u.resW, 428);
    EXPECT_EQ(u.resH, 254);
    EXPECT_NEAR(u.emerge, 1, 0.02) << "the drop has come out";
    EXPECT_NEAR(u.contentScaleX, 0.8, 0.01);
    EXPECT_EQ(u.cloud, 1);
    EXPECT_EQ(u.rotationCos, 1);
    EXPECT_EQ(u.outputAnchorY, 0);

    auto corner = topView();
    // For a bottom corner the same drop is turned by half a circle, which gives the cosine of -1,
    // mirrored, and hung from the lower edge at y = 127.
    corner->renderTransform = {{214, 127}, {107, 0}, {107, 127}, std::numbers::pi, -1};
    corner->configureCornerMotion(2);
    u = corner->dropUniforms(clock.uptime(), 0.1f);
    EXPECT_EQ(u.emerge, 1) << "a corner drop is always whole; it slides instead";
    EXPECT_NEAR(u.rotationCos, -1, 1e-6);
    EXPECT_EQ(u.mirrorX, -1);
    // 127 - 14 = 113 before any state is set. Recording moves the anchor back to the full 127
    // below.
    EXPECT_FLOAT_EQ(u.outputAnchorY, 127 - 14) << "at rest it sits 14 points further out of view";
    EXPECT_EQ(u.contentScaleX, 1);
    corner->setState(DropState::recording, false, false);
    clock.advance(3);
    u = corner->dropUniforms(clock.uptime(), 0.1f);
    EXPECT_FLOAT_EQ(u.outputAnchorY, 127);
    EXPECT_NEAR(u.contentScaleX, 1.1, 1e-4);
    // The corner drop also grows while recording, more in height than in width: 1 + 6 / 44 + 0.1
    // is about 1.236, against 1.1.
    EXPECT_NEAR(u.contentScaleY, 1 + 6.0 / 44 + 0.1, 1e-4);
}

TEST_F(DropPresenceViewTest, TheEmergenceStaysWithinItsRangeThroughEveryState) {
    platform::gpu::GpuSwitches::current().noDevice = true;
    auto view = topView();
    float lowest = 0;
    float highest = 0;
    for (auto state : {DropState::recording, DropState::recognizing, DropState::succeeded, DropState::idle,
                       DropState::recording, DropState::idle}) {
        view->setState(state, false, false);
        // 90 steps of 1/60 s give each state 1.5 s. Sampling after every step catches a brief
        // overshoot that a look at the end would miss: the curve may pass 1, up to 1.18, and dip
        // to -0.02.
        for (int i = 0; i < 90; ++i) {
            clock.advance(1.0 / 60);
            lowest = std::min(lowest, view->emergence());
            highest = std::max(highest, view->emergence());
        }
    }
    EXPECT_GE(lowest, -0.02f);
    EXPECT_LE(highest, 1.18f);
    EXPECT_GT(highest, 0.99f) << "the drop comes out whole";
}

TEST_F(DropPresenceViewTest, WithoutAGpuTheWindowsStayEmptyAndTheLinkRestsOnceIdle) {
    platform::gpu::GpuSwitches::current().noDevice = true;
    expectEmptyWindowsThatRest("drop: Metal unavailable - top presence off");
}

TEST_F(DropPresenceViewTest, WithoutTheParticleKernelTheWindowsStayEmptyAndTheLinkRestsOnceIdle) {
    // A device is available here, but one missing function is enough to leave even a water drop
    // undrawn, since the GPU objects are made as a shared set.
    platform::gpu::GpuSwitches::current().setMissingFunction("solarGraceParticles");
    expectEmptyWindowsThatRest("drop: particle kernel failed to build - top presence off");
}

TEST_F(DropPresenceViewTest, TheWelcomeBringsTheDropOutAndTurningItOffLeavesItToTheState) {
    platform::gpu::GpuSwitches::current().noDevice = true;
    const struct {
        DropState state;
        float afterWelcome; // emergence once the welcome is over
    } cases[] = {{DropState::idle, 0}, {DropState::recording, 1}, {DropState::succeeded, 0}};
    // A success ends at 0 although its state is not set back to idle: the view draws the drop in
    // by itself. A recording keeps it out, so there the end of the welcome changes nothing
    // visible.
    for (const auto& c : cases) {
        auto view = topView();
        view->setState(c.state, false, false);
        view->setWelcomeActive(true);
        clock.advance(2);
        EXPECT_NEAR(view->emergence(), 1, 0.02) << static_cast<int>(c.state) << ": the welcome brings it out";
        view->setWelcomeActive(false);
        clock.advance(3);
        EXPECT_NEAR(view->emergence(), c.afterWelcome, 0.02) << static_cast<int>(c.state);
        view->stop();
    }
}

TEST_F(DropPresenceViewTest, ACoveredWindowPausesItsLinkUntilItIsVisibleAgain) {
    platform::gpu::GpuSwitches::current().noDevice = true;
    auto view = topView();
    view->setState(DropState::recording, false, false);
    clock.advance(0.1);
    ASSERT_TRUE(view->isLinkRunning());
    // Covering leaves the state at recording, so the link has to resume by itself once the window
    // is uncovered. Each change reaches the view when the clock runs until idle.
    desktop.windows().setCovered(windows.back(), true);
    clock.runUntilIdle();
    EXPECT_FALSE(view->isLinkRunning());
    desktop.windows().setCovered(windows.back(), false);
    clock.runUntilIdle();
    EXPECT_TRUE(view->isLinkRunning());
}

TEST_F(DropPresenceViewTest, ASolarViewDrawsWhileTheFieldMovesThenRestsOnABeat) {
    auto view = topView({56, 34});
    view->configureSolarTop();
    view->setState(DropState::recording, false, false);
    clock.advance(0.5);
    EXPECT_TRUE(view->isLinkRunning());
    // Half a second at 60 frames a second is 30 frames; 29 leaves room for one at the boundary.
    EXPECT_GE(view->metal()->presentedFrames(), 29u) << "a frame each display frame";
    view->setState(DropState::idle, false, false);
    clock.advance(3);
    EXPECT_FALSE(view->isLinkRunning());
    const auto atRest = view->metal()->presentedFrames();
    clock.advance(2);
    EXPECT_EQ(view->metal()->presentedFrames(), atRest + 2) << "one frame a second";
}

TEST_F(DropPresenceViewTest, AChangeOfFlagsAloneRestartsWithoutTouchingTheEnvelopes) {
    platform::gpu::GpuSwitches::current().noDevice = true;
    auto view = topView();
    view->setState(DropState::recognizing, false, false);
    clock.advance(1);
    const float emergence = view->emergence();
    const float recognition = view->recognition();
    ASSERT_GT(recognition, 0.99f);
    // Pausing first makes a restart observable: the link is stopped, so it runs again only if
    // setState starts it.
    view->pause();
    view->setState(DropState::recognizing, false, false);
    EXPECT_FALSE(view->isLinkRunning()) << "the same state and flags do nothing";
    view->setState(DropState::recognizing, false, true);
    EXPECT_TRUE(view->isLinkRunning()) << "the cloud flag restarts the animation";
    // The clock stands still between the two readings, so a difference beyond one small tick would
    // mean that the envelopes had been started over.
    EXPECT_NEAR(view->emergence(), emergence, 0.01);
    EXPECT_GE(view->recognition(), recognition) << "recognition did not start over";
    EXPECT_EQ(view->dropUniforms(clock.uptime(), 0).cloud, 1);
}

} // namespace
} // namespace marlet
