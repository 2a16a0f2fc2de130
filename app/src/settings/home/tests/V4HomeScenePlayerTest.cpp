// The scene player on the manual clock: one step per 1.5 s tick, a rest of two more ticks on the last
// step, the hold and pause rules, and a timer that ends with its player.
#include "settings/home/V4HomeScenePlayer.hpp"

#include "platform/runtime/RunLoop.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace marlet;

namespace {

using Mode = V4HomeScenePlayer::Mode;

// The fixture's member is the one strong reference to the player, which the timer test relies on
// when it resets it. A test starts with a player that has no timer until apply() is given a play
// mode.
class V4HomeScenePlayerTest : public marlet::testing::AppTest {
protected:
    std::shared_ptr<V4HomeScenePlayer> player = std::make_shared<V4HomeScenePlayer>();

    // The step after each of `ticks` ticks.
    std::vector<int> steps(int ticks) {
        // Each advance covers exactly one tick period, so each entry is read right after a tick,
        // whatever phase the timer already has. A player that is not timing simply yields the same
        // step again.
        std::vector<int> seen;
        for (int i = 0; i < ticks; ++i) {
            clock.advance(1.5);
            seen.push_back(player->step.get());
        }
        return seen;
    }
};

// Ticks 1 to 3 move to steps 1, 2 and 3, ticks 4 and 5 are spent resting, and tick 6 returns to
// step 0 and raises the cycle to 1. One full round of four steps is thus six ticks, or 9 s.
TEST_F(V4HomeScenePlayerTest, AFourStepSceneShowsEachStepOnceRestsOnTheLastAndStartsOverInANewCycle) {
    std::vector<int> published;
    // The observer is told of changes only: the list has no leading 0, though it is attached while
    // the step is 0 and apply() leaves it there.
    const auto watch = player->step.observe([&published](const int& step) { published.push_back(step); });
    player->apply(Mode::play(), 4);
    EXPECT_EQ(player->step.get(), 0);
    EXPECT_EQ(steps(5), (std::vector<int>{1, 2, 3, 3, 3}));
    EXPECT_EQ(player->cycle.get(), 0);
    EXPECT_EQ(steps(1), (std::vector<int>{0}));
    EXPECT_EQ(player->cycle.get(), 1);
    EXPECT_EQ(published, (std::vector<int>{1, 2, 3, 0})) << "a rest tick tells nobody";
    // 1.4 s after the wrap is still short of a tick and the next 0.1 s completes it, so the first
    // step of a new cycle lasts a full 1.5 s.
    clock.advance(1.4);
    EXPECT_EQ(player->step.get(), 0);
    clock.advance(0.1);
    EXPECT_EQ(player->step.get(), 1);
}

// With one step, step 0 is also the last, so a round is two rest ticks and the tick that wraps.
// The step value does not move at all, and only the cycle shows the restarts: six ticks make two.
TEST_F(V4HomeScenePlayerTest, AOneStepSceneStartsOverEveryThirdTick) {
    player->apply(Mode::play(), 1);
    EXPECT_EQ(steps(6), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(player->cycle.get(), 2);
}

TEST_F(V4HomeScenePlayerTest, PlayingAgainKeepsTheOneTimerAndItsPhase) {
    player->apply(Mode::play(), 4);
    clock.advance(1.0);
    player->apply(Mode::play(), 4);
    // 1.0 s of the 1.5 s period has passed, so 0.5 s must be left. A second apply() that replaced
    // the timer would put the next tick 1.5 s away, and repeated calls could then hold the scene
    // back for good.
    EXPECT_EQ(platform::RunLoop::main().nextFireDate(platform::RunLoopMode::defaultMode),
              clock.uptime() + 0.5);
    clock.advance(0.5);
    EXPECT_EQ(player->step.get(), 1);
    EXPECT_EQ(platform::RunLoop::main().nextFireDate(platform::RunLoopMode::eventTracking),
              clock.uptime() + 1.5)
        << "it ticks while a menu is tracked";
}

TEST_F(V4HomeScenePlayerTest, HoldingJumpsToItsStepInANewCycleOnlyWhenTheStepChanges) {
    player->apply(Mode::play(), 4);
    player->apply(Mode::hold(2), 4);
    EXPECT_FALSE(player->isTiming());
    EXPECT_EQ(player->step.get(), 2);
    // The hold moves from step 0 to 2, which counts as a new cycle even though no round was
    // finished. Holding step 2 again leaves the cycle at 1.
    EXPECT_EQ(player->cycle.get(), 1);
    player->apply(Mode::hold(2), 4);
    EXPECT_EQ(player->cycle.get(), 1) << "already there";
    EXPECT_EQ(steps(3), (std::vector<int>{2, 2, 2}));
    player->apply(Mode::pause(), 0);
    EXPECT_EQ(player->count(), 1) << "no steps counts as one";
    player->apply(Mode::play(), -3);
    EXPECT_EQ(player->count(), 1);
}

TEST_F(V4HomeScenePlayerTest, APauseMidRestKeepsTheRestLeftForWhenItPlaysAgain) {
    player->apply(Mode::play(), 2);
    // With two steps the first tick reaches the last step and the second tick uses up one of its
    // two rest ticks, which leaves the rest count at 1.
    EXPECT_EQ(steps(2), (std::vector<int>{1, 1}));
    EXPECT_EQ(player->rest(), 1);
    player->apply(Mode::pause(), 2);
    EXPECT_FALSE(player->isTiming());
    EXPECT_EQ(steps(4), (std::vector<int>{1, 1, 1, 1}));
    player->apply(Mode::play(), 2);
    // The first tick takes the rest from 1 to 2 and the second wraps to 0. Had the pause cleared
    // the rest, the scene would still show step 1 here.
    EXPECT_EQ(steps(2), (std::vector<int>{1, 0})) << "one rest tick was left";
    EXPECT_EQ(player->cycle.get(), 1);
}

TEST_F(V4HomeScenePlayerTest, ARestartGoesBackToTheFirstStepWithoutTouchingTheTimer) {
    player->apply(Mode::play(), 3);
    // Steps 1 and 2, then one rest tick, so the restart has a rest to clear as well as a step.
    steps(3);
    EXPECT_EQ(player->rest(), 1);
    clock.advance(0.5);
    player->restart();
    EXPECT_EQ(player->step.get(), 0);
    EXPECT_EQ(player->rest(), 0);
    EXPECT_EQ(player->cycle.get(), 1);
    // The restart came 0.5 s after a tick, so the next one is due 1.0 s later and step 0 is shown
    // for less than a full period.
    clock.advance(1.0);
    EXPECT_EQ(player->step.get(), 1) << "the tick keeps its phase";
}

TEST_F(V4HomeScenePlayerTest, TheTimerHoldsItsPlayerWeaklyAndEndsWithIt) {
    player->apply(Mode::play(), 4);
    std::weak_ptr<V4HomeScenePlayer> weak = player;
    player.reset();
    EXPECT_TRUE(weak.expired()) << "the timer keeps no player alive";
    // An expired player is not enough: the run loop must have no fire date left, or a timer
    // without a player would go on waking it.
    EXPECT_EQ(platform::RunLoop::main().nextFireDate(platform::RunLoopMode::defaultMode), std::nullopt);
    // Two tick periods pass with the player gone, so a callback still scheduled would run here.
    clock.advance(3);
}

TEST_F(V4HomeScenePlayerTest, TheTickAndTheModeRuleAsFunctions) {
    using Advance = V4HomeScenePlayer::Advance;
    // The arguments are step, rest ticks used and step count; the result is the next step, the
    // next rest and whether a new cycle begins. On step 3 of 4 the rest goes 0, 1, 2 and then
    // wraps.
    EXPECT_EQ(V4HomeScenePlayer::advance(0, 0, 4), (Advance{1, 0, false}));
    EXPECT_EQ(V4HomeScenePlayer::advance(3, 0, 4), (Advance{3, 1, false}));
    EXPECT_EQ(V4HomeScenePlayer::advance(3, 1, 4), (Advance{3, 2, false}));
    EXPECT_EQ(V4HomeScenePlayer::advance(3, 2, 4), (Advance{0, 0, true}));
    EXPECT_EQ(V4HomeScenePlayer::advance(0, 2, 1), (Advance{0, 0, true}));

    struct Case {
        std::optional<std::int64_t> pinned;
        bool holdFinal;
        bool visible;
        Mode mode;
    };
    // A pinned step wins over both other inputs and is clamped to 0 to 3: -3 gives 0 and 99 gives
    // 3, even when not visible. Without a pin, holding the final step gives 3, and otherwise
    // visibility picks play or pause. The value 1 << 40 must be clamped while still 64 bits wide,
    // since cut to 32 bits it would be 0 and hold the first step.
    const Case cases[] = {
        {std::nullopt, false, true, Mode::play()},
        {std::nullopt, false, false, Mode::pause()},
        {std::nullopt, true, true, Mode::hold(3)},
        {1, true, true, Mode::hold(1)},
        {-3, false, true, Mode::hold(0)},
        {99, false, false, Mode::hold(3)},
        {std::int64_t{1} << 40, false, true, Mode::hold(3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(V4HomeScenePlayer::mode(4, c.holdFinal, c.pinned, c.visible), c.mode)
            << c.pinned.value_or(-99) << " " << c.holdFinal << " " << c.visible;
    }
}

} // namespace
