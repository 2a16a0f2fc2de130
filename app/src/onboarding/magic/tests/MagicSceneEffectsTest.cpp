/*
 * Checks what a scene draws at given moments by the vertex counts of its wand and effects meshes,
 * without a GPU. The expected counts are sums of the layer sizes below, so a layer that appears,
 * goes or changes shape shows up as a different total.
 */
#include "onboarding/magic/MagicScene.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

constexpr std::size_t wandVertices = 13248;
constexpr std::size_t moteVertices = 12;
constexpr std::size_t swirlVertices = 540 * moteVertices;
constexpr std::size_t haloVertices = 2 * 6 + moteVertices;

// Cuts the last step short so that the scene stops at the wanted time and not up to a frame later.
void advanceTo(MagicScene& scene, float time) {
    while (scene.time() < time - 1e-5f) {
        scene.update(std::min(1.0f / 60, time - scene.time()));
    }
}

// Needs a cast first, as elapsed reads -1 until then. It may run past the mark by less than 1/240
// s.
void advanceToElapsed(MagicScene& scene, float elapsed) {
    while (scene.elapsed() < elapsed) {
        scene.update(1.0f / 240);
    }
}

using MagicSceneEffectsTest = ::testing::Test;

TEST_F(MagicSceneEffectsTest, ReducedMotionDrawsOnlyTheTipHaloAndTheArrivalFlash) {
    MagicScene scene(1.6f);
    scene.setReducedMotion(true);
    scene.update(0.01f);
    EXPECT_EQ(scene.wandMesh().size(), wandVertices);
    EXPECT_EQ(scene.effectsMesh().size(), haloVertices);
    scene.cast();
    scene.update(0.01f);
    EXPECT_TRUE(scene.wandMesh().empty()) << "the wand goes at the cast";
    EXPECT_GT(scene.arrival(), 0);
    EXPECT_TRUE(scene.effectsMesh().empty()) << "the flash waits for its moment";
    advanceToElapsed(scene, 1.4f);
    EXPECT_EQ(scene.effectsMesh().size(), 12u);
    advanceToElapsed(scene, 1.8f);
    EXPECT_TRUE(scene.effectsMesh().empty());
}

TEST_F(MagicSceneEffectsTest, AOnePointTraceDrawsNoRibbonAndNothingFliesBeforeTheCast) {
    MagicScene scene(1.6f);
    advanceTo(scene, 1.8f);
    // Just enough to count as input while the tip stays put.
    scene.pointerMoved({721.3f, 450});
    scene.update(1.0f / 60);
    ASSERT_EQ(scene.trace().size(), 1u);
    ASSERT_FALSE(scene.sparks().empty());
    EXPECT_EQ(scene.effectsMesh().size(),
              swirlVertices + haloVertices + scene.sparks().size() * moteVertices);
}

TEST_F(MagicSceneEffectsTest, TheWandLeavesWithin18SecondsOfTheCast) {
    MagicScene scene(1.6f);
    advanceTo(scene, 2);
    scene.cast();
    advanceToElapsed(scene, 1.79f);
    // Makes sure that the fine steps have not already passed the limit.
    ASSERT_LT(scene.elapsed(), 1.8f);
    EXPECT_EQ(scene.wandMesh().size(), wandVertices);
    advanceToElapsed(scene, 1.8f);
    EXPECT_TRUE(scene.wandMesh().empty());
}

// Each layer's share of the frame at fixed moments of one run: the swirl alone, the halo joining
// it, the wave's sparks and ribbon, the flight, and the flash.
TEST_F(MagicSceneEffectsTest, EachMomentOfARunDrawsItsCheckedInVertexCount) {
    // Armed at 0, the wave starts at 7 s and casts 2.15 s later, at about 9.15 s. The 8 s row is
    // swirl 6480, halo 24 and sparks 161 × 12 = 1932, which leaves 6720 for the ribbon; the 9 s
    // row leaves the same.
    MagicScene scene(1.6f);
    scene.armAutomatic();
    const struct {
        float time;
        std::size_t vertices;
        std::size_t sparks;
    } rows[] = {
        {0.5f, swirlVertices, 0},
        {1.5f, swirlVertices + haloVertices, 0},
        {8.0f, 15156, 161},
        {9.0f, 15792, 214},
        // The flight: two strips of 24 segments, 210 motes and the head, over the cast's sparks.
        {9.95f, 2 * 24 * 6 + 210 * moteVertices + 12 + 91 * moteVertices, 91},
        {10.45f, 2 * 24 * 6 + 210 * moteVertices + 12 + 12, 0},
        {11.0f, 0, 0},
    };
    for (const auto& row : rows) {
        advanceTo(scene, row.time);
        EXPECT_EQ(scene.effectsMesh().size(), row.vertices) << row.time;
        EXPECT_EQ(scene.sparks().size(), row.sparks) << row.time;
    }
}

} // namespace
} // namespace marlet
