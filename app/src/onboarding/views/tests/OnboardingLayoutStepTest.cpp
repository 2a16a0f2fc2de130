/*
 * Checks the tour's layout step and the animated scene in it. The first fixture puts the tour on
 * that step and reads its words; the second, built on it, shows the scene alone and hands it a
 * player that the test keeps as well. Time is the test clock, so steps and cycles are read off the
 * player after exact advances. The window's visibility, reduce motion, the tour's motion flag and
 * the environment decide whether the player has a timer.
 */
#include "onboarding/views/OnboardingLayoutStep.hpp"

#include "common/V4Text.hpp"
#include "onboarding/views/OnboardingFeatureScene.hpp"
#include "onboarding/views/tests/OnboardingViewTest.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/ui/Published.hpp"
#include "settings/home/V4HomeCopy.hpp"
#include "settings/home/V4HomeFeature.hpp"
#include "settings/home/V4HomeLayoutExample.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using Player = V4HomeScenePlayer;

class OnboardingLayoutStepTest : public testing::OnboardingViewTest {
protected:
    OnboardingLayoutStepTest() { state.step.set(OnboardingStep::layout); }

    // The first quoted string in the dump is taken as the node's text. The clock runs first, so a
    // state change made just before the call is already drawn.
    std::string textOf(HostingWindow& host, std::string_view identifier) {
        clock.runUntilIdle();
        const std::string line = ui::dumpTree(node(host, identifier));
        const std::size_t at = line.find('"') + 1;
        return line.substr(at, line.find('"', at) - at);
    }
};

// The description adds the manual fix only while the right Shift is free for it, and so does the
// scene's key row; the example line shows the worked example, or the plain promise without one.
TEST_F(OnboardingLayoutStepTest, TheWordsFollowTheKeysAndTheInterfaceLanguage) {
    auto host = showView(OnboardingLayoutStep{inputs()}, {1040, 560});
    const std::string first = V4Text::localized("I fix the word and switch the layout.");
    const std::string description = textOf(*host, OnboardingLayoutStep::descriptionIdentifier);
    EXPECT_TRUE(description.starts_with(first + " ")) << description;
    // Longer than the sentence and its space, so a second part really follows.
    EXPECT_GT(description.size(), first.size() + 1);
    EXPECT_NE(host->find(OnboardingFeatureScene::keyRowIdentifier), nullptr);
    EXPECT_TRUE(host->findText(V4Text::localized("on this Mac")) != nullptr);
    EXPECT_NE(host->find(OnboardingLayoutStep::badgeIdentifier), nullptr);

    const std::optional<V4HomeLayoutExample> example = V4HomeLayoutExample::make(false);
    ASSERT_TRUE(example) << "the interface language has a worked example";
    EXPECT_EQ(textOf(*host, OnboardingLayoutStep::exampleIdentifier),
              example->typed + " → " + example->meant);

    // Code 60 is the right Shift. Once it dictates, the description is exactly the first sentence
    // and the scene loses its key row.
    state.setDictationKey(*ShortcutBinding::modifierOnly(60));
    EXPECT_EQ(textOf(*host, OnboardingLayoutStep::descriptionIdentifier), first)
        << "the right Shift dictates, so it fixes nothing";
    EXPECT_EQ(host->find(OnboardingFeatureScene::keyRowIdentifier), nullptr);

    const V4HomeKeys flipFree{*ShortcutBinding::modifierOnly(54), std::nullopt, std::nullopt, false, true};
    EXPECT_EQ(OnboardingLayoutStep::exampleLine(flipFree, std::nullopt),
              V4Text::localized("I fix it as you type"))
        << "the step shows the example line, never the manual fix's";
}

// The scene plays one cycle in 9 seconds while its window shows, pauses when it hides, holds its
// finished picture with reduce motion and its pinned step on a stand, and stops when it goes.
class OnboardingFeatureSceneTest : public OnboardingLayoutStepTest {
protected:
    std::shared_ptr<Player> player = std::make_shared<Player>();
    ui::Published<bool> present{true};

    // Turning `present` off swaps the scene for an empty view, so the scene leaves while its
    // window stays open.
    struct Holder {
        const ui::Published<bool>* present;
        OnboardingFeatureScene scene;
        ui::View body() const { return present->get() ? ui::View(scene) : ui::View(); }
    };
    // The scene gets the player the fixture holds at this moment, so a test that wants a fresh one
    // replaces it before calling.
    std::shared_ptr<HostingWindow> showScene(bool motionEnabled = true) {
        const V4Palette p(false, MarletMaterialPalette::current());
        OnboardingFeatureScene scene{V4HomeFeature::layout, {},    p, tint(V4HomeFeature::layout, p),
                                     motionEnabled,         player};
        return showView(Holder{&present, scene}, {440, 320});
    }
};

TEST_F(OnboardingFeatureSceneTest, OneCycleLastsNineSecondsWhileTheWindowShows) {
    auto host = showScene();
    ASSERT_TRUE(player->isTiming());
    EXPECT_EQ(player->count(), 4);
    std::vector<int> steps;
    for (int i = 0; i < 5; ++i) {
        clock.advance(1.5);
        steps.push_back(player->step.get());
    }
    // The step changes every 1.5 s up to 4.5 s, then the last of the four holds. The loop ends at
    // 7.5 s, the next 1.4 s reach 8.9 s, and the final 0.1 s starts a new cycle at step 0.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 3, 3}));
    EXPECT_EQ(player->cycle.get(), 0);
    clock.advance(1.4);
    EXPECT_EQ(player->cycle.get(), 0);
    clock.advance(0.1);
    EXPECT_EQ(player->cycle.get(), 1) << "after 9 seconds";
    EXPECT_EQ(player->step.get(), 0);

    clock.advance(1.5);
    host->window().miniaturize();
    clock.runUntilIdle();
    EXPECT_FALSE(player->isTiming()) << "a hidden window pauses";
    // Six seconds would be enough for the remaining steps, yet the step stays at 1 while the
    // window is hidden.
    clock.advance(6);
    EXPECT_EQ(player->step.get(), 1);
    host->window().deminiaturize();
    clock.runUntilIdle();
    EXPECT_TRUE(player->isTiming());
    clock.advance(1.5);
    EXPECT_EQ(player->step.get(), 2) << "on from where it paused";

    present.set(false);
    clock.runUntilIdle();
    EXPECT_FALSE(player->isTiming()) << "leaving stops the player";
}

TEST_F(OnboardingFeatureSceneTest, AStillSceneHoldsItsLastStepWithoutATimer) {
    desktop.workspace().setReduceMotion(true);
    auto host = showScene();
    EXPECT_EQ(player->step.get(), 3);
    EXPECT_FALSE(player->isTiming());
    clock.advance(10);
    EXPECT_EQ(player->step.get(), 3);
    desktop.workspace().setReduceMotion(false);
    clock.runUntilIdle();
    EXPECT_TRUE(player->isTiming()) << "motion back: it plays on from the last step";

    // Reduce motion is off again, so the flag passed to `showScene` is what keeps this scene
    // still. The first scene holds on to its own player and does not move the new one.
    auto motionless = std::make_shared<Player>();
    player = motionless;
    auto still = showScene(false);
    EXPECT_EQ(motionless->step.get(), 3);
    EXPECT_FALSE(motionless->isTiming()) << "the tour allows no motion";
}

TEST_F(OnboardingFeatureSceneTest, OnAStandTheSceneHoldsItsPinnedStepWithinTheScene) {
    auto& environment = platform::Environment::current();
    environment.set("MARLET_STAND_MIC", "");
    // The pinned step is held to the scene's range of 0 to 3, so 9 becomes 3 and -1 becomes 0.
    for (auto [pinned, held] : {std::pair{"2", 2}, {"9", 3}, {"-1", 0}}) {
        // A new player for each case, so the step checked cannot be left over from the one before.
        player = std::make_shared<Player>();
        environment.set("MARLET_STAND_HOME_STEP", pinned);
        auto host = showScene();
        EXPECT_EQ(player->step.get(), held) << pinned;
        EXPECT_FALSE(player->isTiming()) << pinned;
        host->window().close();
    }
}

} // namespace
} // namespace marlet
