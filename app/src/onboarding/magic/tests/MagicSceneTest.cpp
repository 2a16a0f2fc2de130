/*
 * Drives MagicScene by hand, with no window or GPU, and checks its timing, pointer handling,
 * gestures, casting and geometry. A test feeds in pointer moves and calls update for each frame,
 * then reads the state that results. The scene has its own clock, which moves through update
 * alone, so tests run at full speed and give the same result each time. Once a cast has happened,
 * elapsed counts from it and the arrival, handoff and completion follow.
 */
#include "onboarding/magic/MagicScene.hpp"

#include "onboarding/magic/MagicLightWelcome.hpp"
#include "presence/MagicProjection.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace marlet {
namespace {

// One frame is also the tolerance where a moment is checked, since the scene can act on a time
// limit only when it is updated.
constexpr float frame = 1.0f / 60;

void runFor(MagicScene& scene, float seconds) {
    // The small slack stops rounding from adding one frame too many.
    for (float t = 0; t < seconds - 1e-4f; t += frame) {
        scene.update(frame);
    }
}

// Past the intro, when pointer moves count towards a gesture.
MagicScene sceneAfterIntro() {
    MagicScene scene(16.0f / 10);
    runFor(scene, 1.8f);
    return scene;
}

// Around a square of the given side, 10 units a frame, until the scene casts or time runs out; the
// time the gesture's charge first reached 1, when it did.
std::optional<float> waveAroundSquare(MagicScene& scene, float side, float seconds,
                                      bool stopWhenCharged = false) {
    // With a side of 240 the square reaches (740, 540), well inside the scene, so no move is
    // clamped and the path keeps its full length.
    const MagicFloat2 corner{500, 300};
    // From the corner, so that the box holds only the square.
    scene.resetPointer();
    scene.pointerMoved(corner);
    float along = 0;
    std::optional<float> charged;
    for (float t = 0; t < seconds && scene.isAwaitingCast(); t += frame) {
        // With stopWhenCharged the pointer rests once the gesture is complete while frames go on,
        // which is the pause a scene can cast on.
        if (!(stopWhenCharged && charged)) {
            // Wrapping at four sides keeps edge between 0 and 3. With a side of 240, 250 units
            // along is 10 units up the second edge, at (740, 310).
            along = std::fmod(along + 10, 4 * side);
            const float s = std::fmod(along, side);
            const int edge = static_cast<int>(along / side);
            const MagicFloat2 offsets[] = {{s, 0}, {side, s}, {side - s, side}, {0, side - s}};
            scene.pointerMoved({corner[0] + offsets[edge][0], corner[1] + offsets[edge][1]});
        }
        scene.update(frame);
        // Read after the update, so that the time noted is that of the frame in which the charge
        // became full.
        if (!charged && scene.charge() >= 1) {
            charged = scene.time();
        }
    }
    return charged;
}

TEST(MagicSceneTest, StartsCentredWithItsDestinationAtTheTopAndNothingCast) {
    MagicScene scene(16.0f / 10);
    EXPECT_EQ(scene.size(), (MagicFloat2{1440, 900}));
    EXPECT_EQ(scene.destination(), (MagicFloat2{720, 874}));
    EXPECT_EQ(scene.lastPointer(), (MagicFloat2{720, 450}));
    // An elapsed time of -1 means that nothing has been cast.
    EXPECT_EQ(scene.elapsed(), -1);
    EXPECT_FALSE(scene.handoffDue());
    EXPECT_FALSE(scene.isComplete());
    EXPECT_EQ(scene.arrival(), 0);
    EXPECT_FLOAT_EQ(scene.revealTime(), -2.38f);
    EXPECT_EQ(scene.introProgress(), 0);
    scene.setPresenceScale(0.5f);
    const auto frameRect = scene.presenceFrame();
    EXPECT_DOUBLE_EQ(frameRect.origin.x, 720 - 140);
    // The 560 × 340 canvas is halved. Its top edge lies 23.25 canvas units above the destination,
    // here 11.625, so the bottom is at 874 + 11.625 - 170 = 715.625.
    EXPECT_NEAR(frameRect.origin.y, 874 - 170 + 11.625, 1e-4);
    EXPECT_DOUBLE_EQ(frameRect.size.width, 280);
    EXPECT_DOUBLE_EQ(frameRect.size.height, 170);
}

TEST(MagicSceneTest, ALongFrameCountsAsAFifteenthOfASecondAndAnEmptyOneAsNothing) {
    MagicScene scene(1.5f);
    scene.update(0);
    EXPECT_EQ(scene.time(), 0);
    scene.update(0.5f);
    // The half second is cut to 1/15 s, so a stall cannot make the scene jump ahead.
    EXPECT_FLOAT_EQ(scene.time(), 1.0f / 15);
    scene.update(-1);
    // A NaN let through would stay in the clock for good, as any sum with it is NaN too.
    scene.update(std::nanf(""));
    EXPECT_FLOAT_EQ(scene.time(), 1.0f / 15);
}

TEST(MagicSceneTest, PointerPositionsAreClampedJitterAddsUpAndNonFiniteOnesAreIgnored) {
    auto scene = sceneAfterIntro();
    scene.pointerMoved({-100, 2000});
    EXPECT_EQ(scene.lastPointer(), (MagicFloat2{0, 900}));
    EXPECT_EQ(scene.targetAim(), (MagicFloat2{-1, 1})) << "the aim is held to [-1, 1]";
    // Distance is measured from the last counted position, x = 0, and not from the last event. So
    // 0.5 and 1.0 fall short of 1.2, while 1.5 counts although it is only half a unit further.
    scene.pointerMoved({0.5f, 900});
    scene.pointerMoved({1.0f, 900});
    EXPECT_EQ(scene.lastPointer(), (MagicFloat2{0, 900})) << "below 1.2 units the position is not counted";
    scene.pointerMoved({1.5f, 900});
    EXPECT_EQ(scene.lastPointer(), (MagicFloat2{1.5f, 900}));
    const auto aim = scene.targetAim();
    scene.pointerMoved({std::numeric_limits<float>::infinity(), 100});
    // One bad coordinate is enough to drop the whole event, so the valid x of 100 must not get
    // through either.
    scene.pointerMoved({100, std::nanf("")});
    EXPECT_EQ(scene.lastPointer(), (MagicFloat2{1.5f, 900}));
    EXPECT_EQ(scene.targetAim(), aim);
}

TEST(MagicSceneTest, TheAimSpringsTowardsThePointerWithoutOvershoot) {
    auto scene = sceneAfterIntro();
    // 230 units right of the centre is half of the 460 that would give a full aim of 1.
    scene.pointerMoved({720 + 230, 450});
    EXPECT_FLOAT_EQ(scene.targetAim()[0], 0.5f);
    float previous = scene.aim()[0];
    for (int i = 0; i < 60; ++i) {
        scene.update(frame);
        // Each frame may move the aim towards its target or leave it there, but not back, which
        // rules out swinging around the target.
        EXPECT_GE(scene.aim()[0], previous);
        EXPECT_LE(scene.aim()[0], 0.5f + 1e-6f);
        previous = scene.aim()[0];
    }
    EXPECT_NEAR(scene.aim()[0], 0.5f, 1e-3);
}

TEST(MagicSceneTest, AGestureMustSpanADiagonalOf220) {
    auto narrow = sceneAfterIntro();
    // A square of side 155.49 has a diagonal of 219.9.
    waveAroundSquare(narrow, 155.49f, 6);
    EXPECT_TRUE(narrow.isAwaitingCast());
    // Six seconds at 10 units a frame give more than enough path, so the span is the one thing
    // that held back the cast.
    EXPECT_GT(narrow.path(), MagicScene::requiredGesturePath);
    auto wide = sceneAfterIntro();
    // A side of 160 has a diagonal of 226.3, just over the limit.
    waveAroundSquare(wide, 160, 6);
    EXPECT_FALSE(wide.isAwaitingCast());
}

TEST(MagicSceneTest, ACompleteGestureCastsOnAPauseOrAtTheLatest065SecondsAfterItCompleted) {
    auto moving = sceneAfterIntro();
    // The pointer does not rest here, so no pause comes and the cast waits for the latest moment
    // allowed.
    const auto charged = waveAroundSquare(moving, 240, 6);
    ASSERT_TRUE(charged);
    ASSERT_TRUE(moving.started());
    EXPECT_NEAR(*moving.started() - *charged, 0.65f, frame);

    auto pausing = sceneAfterIntro();
    waveAroundSquare(pausing, 240, 6, true);
    ASSERT_TRUE(pausing.started());
    // The pause is 0.26 s without a counted movement. The cast comes on the first frame after
    // that, hence the width of one frame.
    EXPECT_LT(*pausing.started() - *pausing.lastMeaningfulMovement(), 0.26f + frame);
    EXPECT_GT(*pausing.started() - *pausing.lastMeaningfulMovement(), 0.26f);
    // More than 110, because sparks from the wave itself are still alive.
    EXPECT_GT(pausing.sparks().size(), 110u) << "the cast throws 110 sparks";
}

TEST(MagicSceneTest, AnIdleGestureIsForgottenAfter14Seconds) {
    auto scene = sceneAfterIntro();
    waveAroundSquare(scene, 240, 0.5f);
    EXPECT_GT(scene.path(), 0);
    // 1.3 s of rest is within the limit of 1.4 s, and the next 0.2 s passes it. Path and gesture
    // time are then cleared together, so that a later wave starts from nothing.
    runFor(scene, 1.3f);
    EXPECT_GT(scene.path(), 0);
    runFor(scene, 0.2f);
    EXPECT_EQ(scene.path(), 0);
    EXPECT_EQ(scene.activeGestureTime(), 0);
}

TEST(MagicSceneTest, TheAutomaticWaveComesSevenSecondsAfterTheLastMovementAndAMoveCancelsIt) {
    MagicScene scene(1.6f);
    scene.armAutomatic();
    runFor(scene, 6.9f);
    EXPECT_FALSE(scene.automaticWaveStarted());
    runFor(scene, 0.2f);
    ASSERT_TRUE(scene.automaticWaveStarted());
    runFor(scene, 1.0f);
    EXPECT_GT(scene.charge(), 0.3f);
    EXPECT_NE(scene.targetAim(), (MagicFloat2{0, 0}));
    scene.pointerMoved({900, 600});
    // The move stops the wave and starts the seven seconds again from that moment.
    EXPECT_FALSE(scene.automaticWaveStarted());
    EXPECT_FLOAT_EQ(*scene.automaticArmedAt(), scene.time());
    // The wand's target becomes the place where it already is, so it halts there instead of
    // finishing the wave's movement.
    EXPECT_EQ(scene.targetAim(), scene.aim());
    const float movedAt = scene.time();
    runFor(scene, 6.9f);
    EXPECT_FALSE(scene.automaticWaveStarted());
    runFor(scene, 0.2f);
    ASSERT_TRUE(scene.automaticWaveStarted());
    EXPECT_NEAR(*scene.automaticWaveStarted() - movedAt, 7, frame);
    // The wave began about 0.1 s before this point. These 1.95 s bring it to about 2.05 s, short
    // of the cast at 2.15 s, and the next 0.2 s goes past it.
    runFor(scene, 1.95f);
    EXPECT_TRUE(scene.isAwaitingCast());
    runFor(scene, 0.2f);
    ASSERT_TRUE(scene.started());
    EXPECT_NEAR(*scene.started() - *scene.automaticWaveStarted(), 2.15f, frame);
}

TEST(MagicSceneTest, ReducedMotionCastsSevenSecondsAfterArmingWithoutAWaveOrAGesture) {
    MagicScene scene(1.6f);
    scene.setReducedMotion(true);
    scene.armAutomatic();
    EXPECT_EQ(scene.introProgress(), 1);
    runFor(scene, 2);
    // The moves build no gesture but still count as movement. They put off the automatic cast,
    // which is why the seven seconds are measured from the last of them.
    waveAroundSquare(scene, 240, 4);
    EXPECT_EQ(scene.path(), 0) << "no gesture builds";
    EXPECT_TRUE(scene.isAwaitingCast());
    const float lastMove = *scene.lastMeaningfulMovement();
    runFor(scene, 6.9f);
    EXPECT_TRUE(scene.isAwaitingCast());
    runFor(scene, 0.2f);
    ASSERT_TRUE(scene.started());
    EXPECT_NEAR(*scene.started() - lastMove, 7, frame);
    // The cast comes directly, with no wave before it and none of the sparks or trace that a wave
    // leaves.
    EXPECT_FALSE(scene.automaticWaveStarted());
    EXPECT_TRUE(scene.sparks().empty());
    EXPECT_TRUE(scene.trace().empty());
}

TEST(MagicSceneTest, OnlyTheFirstCastCountsAndNoneWhileInputIsOff) {
    auto off = sceneAfterIntro();
    off.setInputEnabled(false);
    off.cast();
    // With input off a move is dropped whole, so the pointer is still at the scene's centre.
    off.pointerMoved({10, 10});
    EXPECT_TRUE(off.isAwaitingCast());
    EXPECT_EQ(off.lastPointer(), (MagicFloat2{720, 450}));

    auto scene = sceneAfterIntro();
    scene.cast();
    ASSERT_TRUE(scene.started());
    const float first = *scene.started();
    const auto sparks = scene.sparks().size();
    runFor(scene, 0.1f);
    scene.cast();
    EXPECT_EQ(*scene.started(), first);
    // A second cast that counted would throw new sparks. The number may fall in the meantime as
    // old ones die, but it must not rise.
    EXPECT_LE(scene.sparks().size(), sparks);
}

TEST(MagicSceneTest, TheSceneCompletesAfterItsWelcomeWhereverThePresenceIs) {
    // Reduced motion and a presence away from the top each shorten what follows the cast. In every
    // row the handoff comes before completion, by 0.45 to 0.75 s.
    const struct {
        bool reduced;
        bool top;
        float completes;
        float handoff;
    } rows[] = {{false, true, 6.13f, 5.48f},
                {true, true, 2.15f, 1.7f},
                {false, false, 2.18f, 1.43f},
                {true, false, 0.8f, 0.05f}};
    for (const auto& row : rows) {
        auto scene = sceneAfterIntro();
        scene.setReducedMotion(row.reduced);
        scene.setPresenceIsTop(row.top);
        scene.cast();
        std::optional<float> handoff, complete;
        // Eight seconds at 120 steps a second, more than the longest run of 6.13 s, so a scene
        // that does not complete fails the test instead of hanging it. A step of 0.0083 s also
        // fits within the tolerance of 0.01 s.
        for (int i = 0; i < 8 * 120 && !complete; ++i) {
            scene.update(1.0f / 120);
            if (!handoff && scene.handoffDue()) {
                handoff = scene.elapsed();
            }
            if (scene.isComplete()) {
                complete = scene.elapsed();
            }
        }
        ASSERT_TRUE(complete && handoff) << row.reduced << row.top;
        EXPECT_NEAR(*complete, row.completes, 1.0f / 100) << row.reduced << row.top;
        EXPECT_NEAR(*handoff, row.handoff, 1.0f / 100) << row.reduced << row.top;
    }
}

TEST(MagicSceneTest, TheWelcomeRisesHoldsAndFallsAtItsKnots) {
    // The full welcome falls from 3.05 s to 4.6 s, and halfway, at 3.825 s, its level is 0.5. With
    // reduced motion it rises within 0.25 s, so half the level comes at 0.125 s.
    const struct {
        bool reduced;
        float time;
        float level;
    } rows[] = {{false, -0.01f, 0},    {false, 0, 0},    {false, 1.05f, 1},    {false, 3.05f, 1},
                {false, 3.825f, 0.5f}, {false, 4.6f, 0}, {true, 0.125f, 0.5f}, {true, 0.25f, 1},
                {true, 1.55f, 1},      {true, 2.0f, 0}};
    for (const auto& row : rows) {
        EXPECT_NEAR(MagicLightWelcome::level(row.reduced, row.time), row.level, 1e-5)
            << row.reduced << " " << row.time;
    }
    EXPECT_EQ(MagicLightWelcome::duration(false), 4.6f);
    EXPECT_EQ(MagicLightWelcome::handoffTime(true), 1.7f);
}

TEST(MagicSceneTest, TheWandTipIsDrawnAtItsAimOneWandLengthFromTheHand) {
    MagicScene scene(1.6f);
    // Reduced motion puts the intro at its end from the start, so the tip is at its aim without
    // any frame being run.
    scene.setReducedMotion(true);
    const auto tip = scene.wandTip();
    const auto onScreen = MagicProjection::project(tip, scene.size());
    EXPECT_NEAR(onScreen[0], 720, 1e-2);
    EXPECT_NEAR(onScreen[1], 450, 1e-2);
    const auto pose = scene.wandPose();
    EXPECT_NEAR(magicLength(magicSub(tip, magicXyz(pose.position))), 609.5f, 1e-2);
    EXPECT_FLOAT_EQ(pose.position[2], 650);
    // The hand stands below the screen's bottom edge, to the right.
    EXPECT_LT(MagicProjection::project(magicXyz(pose.position), scene.size())[1], 0);
    const auto rotation = pose.rotation;
    // The rotation is a quaternion and must have length 1, or applying the pose would stretch the
    // wand as well as turn it.
    EXPECT_NEAR(rotation[0] * rotation[0] + rotation[1] * rotation[1] + rotation[2] * rotation[2] +
                    rotation[3] * rotation[3],
                1, 1e-5);
    // Half the full aim on both axes. The tip does not go to the pointer itself at (950, 615) but
    // to (902.5, 554), as a full aim moves it 365 units across and 208 up.
    scene.pointerMoved({720 + 230, 450 + 165});
    runFor(scene, 2);
    const auto aimed = MagicProjection::project(scene.wandTip(), scene.size());
    EXPECT_NEAR(aimed[0], 720 + 365 * 0.5f, 0.5f);
    EXPECT_NEAR(aimed[1], 450 + 208 * 0.5f, 0.5f);
}

TEST(MagicSceneTest, TheFlightRunsFromTheTipToTheDestination) {
    auto scene = sceneAfterIntro();
    scene.cast();
    const auto start = MagicProjection::project(scene.flightPoint(0, 0), scene.size());
    // The flight starts from the tip of the wand's pose at 0.18, so it leaves the wand without a
    // visible gap.
    const auto tip = MagicProjection::project(scene.wandPose(0.18f).apply({0, 609.5f, 0}), scene.size());
    EXPECT_NEAR(start[0], tip[0], 1e-2);
    EXPECT_NEAR(start[1], tip[1], 1e-2);
    // A progress beyond 1 stays at the end of the flight, and the offset of 40 has no effect
    // there, so the landing point is exactly the destination.
    const auto end = scene.flightPoint(1.5f, 40);
    EXPECT_FLOAT_EQ(end[2], 15);
    const auto landed = MagicProjection::project(end, scene.size());
    EXPECT_NEAR(landed[0], 720, 1e-2);
    EXPECT_NEAR(landed[1], 874, 1e-2);
    const auto path = scene.flightPath(0.2f, 0.6f);
    // 25 points bound 24 segments, and both ends of the range are included.
    ASSERT_EQ(path.size(), 25u);
    EXPECT_EQ(path.front(), scene.flightPoint(0.2f, 0));
    EXPECT_EQ(path.back(), scene.flightPoint(0.6f, 0));
    // The curve bulges to the left of its direction of travel.
    const auto middle = MagicProjection::project(scene.flightPoint(0.5f, 0), scene.size());
    const MagicFloat2 travel{landed[0] - start[0], landed[1] - start[1]};
    // The cross product of the travel and the way from the start to the middle point. With y
    // counting up it is positive when that point lies to the left.
    EXPECT_GT(-travel[1] * (middle[0] - start[0]) + travel[0] * (middle[1] - start[1]), 0);
}

TEST(MagicSceneTest, TheTimelineEasesInTheIntroTheChargeAndTheArrival) {
    MagicScene scene(1.6f);
    // The intro has barely begun after 0.18 s and is complete 1.55 s later, at 1.73 s.
    runFor(scene, 0.18f);
    EXPECT_NEAR(scene.introProgress(), 0, 1e-3);
    runFor(scene, 1.55f);
    EXPECT_NEAR(scene.introProgress(), 1, 1e-3);
    EXPECT_FALSE(scene.hintDue());
    // This brings the clock to 3.03 s, just past the three seconds that the hint waits for.
    runFor(scene, 1.3f);
    EXPECT_TRUE(scene.hintDue()) << "3 s without a movement";
    scene.pointerMoved({100, 100});
    EXPECT_FALSE(scene.hintDue());
    scene.cast();
    EXPECT_FALSE(scene.hintDue());
    // A cast fills the charge at once, whatever the gesture had reached. It then drains, and half
    // is left after 0.9 s.
    EXPECT_EQ(scene.charge(), 1);
    runFor(scene, 0.9f);
    EXPECT_NEAR(scene.charge(), 0.5f, 0.02f);
    EXPECT_NEAR(scene.arrival(), 0, 1e-3);
    // The two runs add up to 1.58 s after the cast, the middle of the arrival's rise.
    runFor(scene, 0.68f);
    EXPECT_NEAR(scene.arrival(), 0.5f, 0.02f);
}

} // namespace
} // namespace marlet
