/*
 * Runs short showings on a 320 × 200 point screen and checks how they start, take input, pause and
 * end. Each showing goes through the fixture's start, whose callbacks append to events, so a test
 * proves how a showing ended by comparing that whole list. Time passes as the test clock is
 * advanced, and GPU failures are switched on through GpuSwitches between steps. The number in a
 * result string is the reason's enum value: 1 for a skip, 2 for an interruption, 3 for a render
 * failure.
 */
#include "onboarding/magic/tests/MagicOnboardingFixture.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "platform/ui/Hosting.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::gpu::GpuSwitches;

class MagicOnboardingTest : public testing::MagicOnboardingFixture {};

TEST_F(MagicOnboardingTest, AShowingCoversItsScreenAboveTheStatusBarAndASecondStartIsRefused) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(magic->isRunning());
    auto& window = magic->window()->window();
    EXPECT_EQ(window.frame(), marlet::testing::smallMagicScreen().frame);
    EXPECT_EQ(window.level(), 26);
    EXPECT_TRUE(window.isKey());
    EXPECT_FALSE(window.canBecomeMain());
    // The pointer is put at the centre of the 320 × 200 screen, which is also where a new scene
    // believes it to be.
    EXPECT_EQ(desktop.inputEvents().warps(), (std::vector<platform::Point>{{160, 100}}));
    const auto scene = magic->view()->renderer()->scene();
    EXPECT_TRUE(scene->presenceIsTop());
    // The scene is 1440 units wide and the screen 320 points, so one point is 4.5 units. The
    // destination is 23.25 points below the top edge, 104.625 units in the scene.
    EXPECT_FLOAT_EQ(scene->presenceScale(), 4.5f);
    EXPECT_FLOAT_EQ(scene->destination()[1], 900 - 23.25f * 4.5f);
    EXPECT_TRUE(scene->automaticArmedAt()) << "silent guidance waits for the automatic wave";
    EXPECT_FALSE(start(MagicGuidance::immediate));
    EXPECT_EQ(magic->view()->renderer()->scene(), scene) << "the running showing is left alone";
    // Two endings in a row: the close that follows must add neither a second result nor a second
    // completion.
    magic->finish(MagicCompletionReason::skipped);
    window.performClose();
    clock.runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"result 1", "completion"})) << "the first reason only";
    EXPECT_FALSE(magic->isRunning());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MagicOnboardingTest, EscapeSkipsSpaceCastsAndTheCursorHidesAboveTheBottomStripUntilTheWandLeaves) {
    ASSERT_TRUE(start(MagicGuidance::immediate));
    const auto view = magic->view();
    const auto host = magic->window();
    runFor(0.5);
    // Here y counts down from the top: 20 is near the top edge, while 150 is past 120, where the
    // bottom strip of the 200 point window begins.
    EXPECT_EQ(host->cursorAt({100, 20}), platform::ui::Cursor::invisible);
    EXPECT_FALSE(host->cursorAt({100, 150})) << "the bottom 80 points keep the system cursor";
    EXPECT_FALSE(view->keyDown(platform::KeyCode::returnKey));
    desktop.inputEvents().pressKey(platform::KeyCode::space);
    desktop.inputEvents().releaseKey(platform::KeyCode::space);
    clock.runUntilIdle();
    ASSERT_TRUE(view->scene().started());
    // The wand is still on screen 1.7 s after the cast and gone by 2 s, so the two checks stand on
    // either side of its leaving.
    runFor(1.7);
    EXPECT_EQ(host->cursorAt({100, 20}), platform::ui::Cursor::invisible);
    runFor(0.3);
    EXPECT_TRUE(view->returnedPointer());
    EXPECT_FALSE(host->cursorAt({100, 20}));
    EXPECT_EQ(platform::ui::Hosting::current().cursor(), platform::ui::Cursor::arrow);
    desktop.inputEvents().pressKey(platform::KeyCode::escape);
    clock.runUntilIdle();
    // Escape still skips after a cast. There is no handoff entry because the showing ends about 2
    // s after the cast, long before the handoff at 5.48 s.
    EXPECT_EQ(events, (std::vector<std::string>{"arrival 1.73", "result 1", "completion"}));
}

TEST_F(MagicOnboardingTest, PointerMovesReachTheSceneInSceneUnitsAndKeysAreDroppedWhileInputIsOff) {
    ASSERT_TRUE(start());
    const auto view = magic->view();
    runFor(2);
    desktop.inputEvents().moveMouse(magic->window()->screenPoint({80, 50}));
    clock.runUntilIdle();
    // 80 of 320 points across, 150 of 200 up: a quarter of the width and three quarters of 900.
    EXPECT_EQ(view->scene().lastPointer(), (MagicFloat2{360, 675}));
    // scenePoint scales without flipping, so its points count up from the bottom left. The flip
    // from the window's downward y has happened before it is called.
    EXPECT_EQ(view->scenePoint({0, 0}), (MagicFloat2{0, 0}));
    view->scene().setInputEnabled(false);
    EXPECT_TRUE(view->keyDown(platform::KeyCode::space)) << "taken and dropped";
    EXPECT_TRUE(view->scene().isAwaitingCast());
    EXPECT_TRUE(view->cursorRects().empty()) << "no hidden cursor while input is off";
    // The pointer is forgotten even though input is still off, so a stale position cannot be used
    // once input comes back.
    desktop.inputEvents().moveMouse({5000, 5000});
    clock.runUntilIdle();
    EXPECT_FALSE(view->scene().lastPointer()) << "leaving the window forgets the pointer";
}

TEST_F(MagicOnboardingTest, AZeroSizedViewMapsPointsAsIfItWereOnePointLarge) {
    auto scene = std::make_shared<MagicScene>(1.6f);
    auto renderer = MagicRenderer::make(scene);
    ASSERT_TRUE(renderer);
    const auto view = MagicView::make({0, 0}, 1, std::move(*renderer));
    // With both sides taken as 1, half of 1440 is 720 and a quarter of 900 is 225. Dividing by the
    // real size of zero would give no usable point.
    EXPECT_EQ(view->scenePoint({0.5, 0.25}), (MagicFloat2{720, 225}));
    view->stop();
}

TEST_F(MagicOnboardingTest, SleepAndAChangedScreenInterruptButTheSameScreenAgainDoesNot) {
    ASSERT_TRUE(start());
    // Setting the screens again announces a change, but the frame is equal, so the showing has to
    // go on.
    desktop.screens().setScreens({marlet::testing::smallMagicScreen()});
    clock.runUntilIdle();
    EXPECT_TRUE(magic->isRunning());
    auto moved = marlet::testing::smallMagicScreen();
    moved.frame.origin.x = 100;
    desktop.screens().setScreens({moved});
    clock.runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"result 2", "completion"}));
    events.clear();
    // The screen must be back at its first place before the second start, which passes that same
    // screen. The one MagicOnboarding object can be started again after it has ended.
    desktop.screens().setScreens({marlet::testing::smallMagicScreen()});
    ASSERT_TRUE(start());
    desktop.workspace().post(platform::Workspace::willSleep);
    clock.runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"result 2", "completion"}));
}

TEST_F(MagicOnboardingTest, SwitchingAwaySuspendsTheSceneAndComingBackContinuesItWhereItStopped) {
    ASSERT_TRUE(start());
    runFor(1);
    const auto view = magic->view();
    const float before = view->scene().time();
    auto editor = launchTextEditor();
    desktop.workspace().activate(editor->pid());
    clock.runUntilIdle();
    ASSERT_TRUE(magic->isSuspended());
    EXPECT_FALSE(magic->window()->window().isVisible());
    EXPECT_TRUE(view->isPaused());
    // Three seconds pass on the clock with the view paused. The bounds below then allow for the
    // half second after the return, with a little slack, but not for the hidden time as well.
    runFor(3);
    EXPECT_FLOAT_EQ(view->scene().time(), before) << "no time passes while hidden";
    desktop.application().activate();
    clock.runUntilIdle();
    EXPECT_FALSE(magic->isSuspended());
    EXPECT_TRUE(magic->window()->window().isKey());
    runFor(0.5);
    EXPECT_GT(view->scene().time(), before);
    EXPECT_LT(view->scene().time(), before + 0.7f);
}

TEST_F(MagicOnboardingTest, WithoutActivationTheSceneWaitsHiddenAndAFailingShaderRefusesTheStart) {
    ASSERT_TRUE(start(MagicGuidance::silent, false));
    EXPECT_TRUE(magic->view()->isPaused());
    EXPECT_FALSE(magic->window()->window().isVisible());
    EXPECT_TRUE(desktop.inputEvents().warps().empty());
    // The waiting showing has to end first. A running one refuses any start, and the false below
    // would then say nothing about the shader.
    magic->finish(MagicCompletionReason::interrupted);
    GpuSwitches::current().failingShader = true;
    events.clear();
    EXPECT_FALSE(start());
    EXPECT_FALSE(magic->isRunning());
    EXPECT_TRUE(events.empty());
}

TEST_F(MagicOnboardingTest, SixteenFramesWithoutADrawableEndTheShowingAsARenderFailureOnce) {
    ASSERT_TRUE(start());
    runFor(0.2);
    GpuSwitches::current().noDrawable = true;
    // One frame is tried for each step of 1/60 s, so the count stands at 15, the last value at
    // which the showing goes on.
    for (int i = 0; i < 15; ++i) {
        clock.advance(1.0 / 60);
        clock.runUntilIdle();
    }
    EXPECT_TRUE(magic->isRunning());
    EXPECT_EQ(magic->view()->missingFrames(), 15);
    // Many more frames follow than the one needed to end the showing, which shows that the failure
    // is reported a single time.
    runFor(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"result 3", "completion"}));
}

TEST_F(MagicOnboardingTest, ACommandBufferThatFailsEndsTheShowingAsARenderFailure) {
    ASSERT_TRUE(start());
    GpuSwitches::current().failingCommandBuffers = true;
    runFor(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"result 3", "completion"}));
}

TEST(MagicOnboardingScreenTest, AScreenIsFoundByItsNumberAndNoNumberFindsOneWithout) {
    platform::Screen numbered;
    numbered.displayID = 3;
    platform::Screen unnumbered;
    // The two lists have opposite orders, so a lookup that took the first screen would fail both
    // checks. A screen without a number has displayID 0.
    EXPECT_EQ(MagicOnboarding::screen(3, {unnumbered, numbered})->displayID, 3u);
    EXPECT_EQ(MagicOnboarding::screen(std::nullopt, {numbered, unnumbered})->displayID, 0u);
    EXPECT_FALSE(MagicOnboarding::screen(4, {numbered, unnumbered}));
}

} // namespace
} // namespace marlet
