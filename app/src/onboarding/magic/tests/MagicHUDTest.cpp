/*
 * Checks the HUD's layout, hit testing and fades by running it against a real scene on a simulated
 * clock, without a window or a GPU. The timed tests share one pattern: build scene and HUD, run
 * some seconds, move the pointer or cast, run on and compare the alphas. Time carries over from
 * one run to the next, so the durations in a test add up.
 */
#include "onboarding/magic/MagicHUD.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Rect;

MagicScene hudScene(bool reduced = false) {
    // Close to the aspect of the 1512 × 982 bounds the HUDs are given.
    MagicScene scene(1.54f);
    scene.setReducedMotion(reduced);
    return scene;
}

void runScene(MagicScene& scene, MagicHUD& hud, double& now, double seconds) {
    // The small margin keeps rounding in the summed steps from adding a frame: one second is 60
    // frames. The HUD updates after the scene, so it sees that frame's state.
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) {
        scene.update(1.0f / 60);
        now += 1.0 / 60;
        hud.update(scene, now);
    }
}

TEST(MagicHUDTest, TheCardSitsAboveTheMiddleAndShrinksOnSmallScreens) {
    // The card is centred, (1512 − 680) / 2 = 416, with its bottom at 0.69 × 982 = 677.58. In the
    // 100-point row 32 is left on each side, so the card is 36 wide, and the body's insets of 24
    // give 36 − 48 = −12.
    const struct {
        platform::Size bounds;
        MagicGuidance guidance;
        std::optional<Rect> inlineSkip;
        Rect card;
        Rect body;
        Rect skip;
    } rows[] = {
        {{1512, 982},
         MagicGuidance::immediate,
         std::nullopt,
         {{416, 677.58}, {680, 192}},
         {{24, 28}, {632, 32}},
         {{32, 25}, {132, 34}}},
        {{1512, 982},
         MagicGuidance::delayedHint,
         std::nullopt,
         {{496, 677.58}, {520, 82}},
         {{24, 24}, {472, 34}},
         {{32, 25}, {132, 34}}},
        {{100, 100},
         MagicGuidance::immediate,
         Rect{{10, 10}, {50, 20}},
         {{32, 24}, {36, 192}},
         {{24, 28}, {-12, 32}},
         {{10, 10}, {50, 20}}},
    };
    for (const auto& row : rows) {
        const MagicHUD hud(row.bounds, false, row.guidance, row.inlineSkip);
        const auto frames = hud.layout();
        // The origins come from fractions of the bounds and get a tolerance; sizes and inner
        // frames must match exactly.
        EXPECT_NEAR(frames.card.origin.x, row.card.origin.x, 1e-9);
        EXPECT_NEAR(frames.card.origin.y, row.card.origin.y, 1e-9);
        EXPECT_EQ(frames.card.size, row.card.size);
        EXPECT_EQ(frames.body, row.body);
        EXPECT_EQ(frames.skip, row.skip);
    }
    EXPECT_EQ(MagicHUD({1512, 982}, false, MagicGuidance::immediate, std::nullopt).layout().title,
              (Rect{{24, 67}, {632, 112}}));
}

TEST(MagicHUDTest, OnlyTheShownSkipButtonTakesClicksAndSilenceTakesNone) {
    const MagicHUD silent({1512, 982}, true, MagicGuidance::silent, std::nullopt);
    EXPECT_TRUE(silent.cardHidden());
    EXPECT_TRUE(silent.buttonHidden());
    EXPECT_FALSE(silent.hitTest({50, 40}));
    const MagicHUD shown({1512, 982}, false, MagicGuidance::immediate, std::nullopt);
    EXPECT_TRUE(shown.hitTest({50, 40}));
    // The skip button spans y from 25 to 59, so 40 hits and 70 passes just above it.
    EXPECT_FALSE(shown.hitTest({50, 70}));
    EXPECT_FALSE(shown.hitTest({756, 700})) << "the card lets clicks through";
    const MagicHUD inlineSkip({1512, 982}, false, MagicGuidance::immediate, Rect{{600, 100}, {80, 30}});
    EXPECT_TRUE(inlineSkip.cardHidden());
    EXPECT_TRUE(inlineSkip.hitTest({610, 110}));
    // An inline skip frame replaces the corner button, so the old spot no longer takes clicks.
    EXPECT_FALSE(inlineSkip.hitTest({50, 40}));
    const MagicHUD hint({1512, 982}, false, MagicGuidance::delayedHint, std::nullopt);
    EXPECT_TRUE(hint.buttonHidden());
    EXPECT_FALSE(hint.hitTest({50, 40}));
}

TEST(MagicHUDTest, WithReducedMotionTheHintAndSkipShowFromTheFirstFrameAndStay) {
    auto scene = hudScene(true);
    MagicHUD hud({1512, 982}, true, MagicGuidance::delayedHint, std::nullopt);
    // Checked before any update, so the state has to come from the constructor.
    EXPECT_TRUE(hud.hintVisible());
    EXPECT_EQ(hud.cardAlpha(), 1);
    EXPECT_FALSE(hud.buttonHidden());
    double now = 0;
    runScene(scene, hud, now, 4);
    // A movement would fade the hint out in the normal mode; here it must change nothing.
    scene.pointerMoved({100, 100});
    runScene(scene, hud, now, 1);
    EXPECT_EQ(hud.cardAlpha(), 1);
    EXPECT_EQ(hud.buttonAlpha(), 1);
    EXPECT_FALSE(hud.buttonHidden());
}

TEST(MagicHUDTest, TheDelayedHintFadesInThreeSecondsAfterTheLastMovementAndOutOnTheNext) {
    auto scene = hudScene();
    MagicHUD hud({1512, 982}, false, MagicGuidance::delayedHint, std::nullopt);
    int changes = 0;
    hud.onChange = [&] { ++changes; };
    double now = 0;
    runScene(scene, hud, now, 1);
    scene.pointerMoved({400, 400});
    runScene(scene, hud, now, 2.9);
    EXPECT_FALSE(hud.hintVisible());
    EXPECT_EQ(hud.cardAlpha(), 0);
    // This ends 3.05 s after the movement, just past the three-second wait, so the alpha is caught
    // part-way; another 0.3 s completes the fade.
    runScene(scene, hud, now, 0.15);
    EXPECT_TRUE(hud.hintVisible());
    EXPECT_GT(hud.cardAlpha(), 0);
    EXPECT_LT(hud.cardAlpha(), 1) << "fading in";
    runScene(scene, hud, now, 0.3);
    EXPECT_EQ(hud.cardAlpha(), 1);
    EXPECT_TRUE(hud.buttonHidden()) << "the skip button stays hidden";
    EXPECT_GT(changes, 0);
    scene.pointerMoved({600, 600});
    runScene(scene, hud, now, 0.3);
    EXPECT_FALSE(hud.hintVisible());
    EXPECT_EQ(hud.cardAlpha(), 0);
}

TEST(MagicHUDTest, TheImmediateCardFadesAsTheGestureChargesAndIsGoneAtTheCast) {
    auto scene = hudScene();
    MagicHUD hud({1512, 982}, false, MagicGuidance::immediate, std::nullopt);
    double now = 0;
    runScene(scene, hud, now, 2);
    EXPECT_EQ(hud.cardAlpha(), 1);
    double previous = 1;
    // Sweeps the pointer in 10-unit steps, starting a new row 10 units higher after thirty. The
    // forty frames last 0.67 s, well under minimumGestureTime.
    for (int i = 0; i < 40; ++i) {
        scene.pointerMoved(
            {300 + 10.0f * static_cast<float>(i % 30), 300 + 10.0f * static_cast<float>(i / 30)});
        runScene(scene, hud, now, 1.0 / 60);
        // Less or equal, since the alpha may stand still between frames but must not rise again.
        EXPECT_LE(hud.cardAlpha(), previous);
        previous = hud.cardAlpha();
    }
    // The partial alphas below mean something only with the charge between these bounds, so a miss
    // ends the test here.
    ASSERT_GT(scene.charge(), 0.15f);
    ASSERT_LT(scene.charge(), 0.65f);
    EXPECT_GT(hud.cardAlpha(), 0);
    EXPECT_LT(hud.cardAlpha(), 1);
    scene.cast();
    // A single frame is enough: the cast removes the card at once instead of fading it.
    runScene(scene, hud, now, 1.0 / 60);
    EXPECT_EQ(hud.cardAlpha(), 0);
}

} // namespace
} // namespace marlet
