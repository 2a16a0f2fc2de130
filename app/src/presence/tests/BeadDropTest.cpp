/*
 * Checks the still image of the bead: its size and pixel format, its reuse for a scale, and what
 * happens when the GPU fails. The fixture renders in software, and the failure cases flip a GPU
 * switch before asking for an image, then look at both the result and the log.
 */
#include "presence/BeadDrop.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class BeadDropTest : public testing::AppTest {
protected:
    BeadDropTest() { useSoftwareGpu(); }
};

TEST_F(BeadDropTest, TheStillIsSeventyPixelsAtScaleTwoPremultipliedAndTheSameEveryTime) {
    const auto bead = BeadDrop::image(2);
    ASSERT_TRUE(bead);
    EXPECT_EQ(bead->pixelWidth, 70);
    EXPECT_EQ(bead->pixelHeight, 70);
    EXPECT_EQ(bead->pointSize, 35);
    ASSERT_EQ(bead->rgba.size(), 70u * 70 * 4);
    int faults = 0;
    int partial = 0;
    for (std::size_t i = 0; i < bead->rgba.size(); i += 4) {
        const auto a = bead->rgba[i + 3];
        // With premultiplied alpha a colour channel cannot exceed its pixel's alpha, so one larger
        // value marks the pixel as a fault.
        faults += (bead->rgba[i] > a || bead->rgba[i + 1] > a || bead->rgba[i + 2] > a) ? 1 : 0;
        partial += a > 0 && a < 255 ? 1 : 0;
    }
    EXPECT_EQ(faults, 0);
    EXPECT_GT(partial, 50) << "the ball's edge is supersampled";
    // Reads the alpha byte, the fourth of each pixel, from rows of 70 pixels.
    auto at = [&](int x, int y) { return bead->rgba[static_cast<std::size_t>((y * 70 + x) * 4 + 3)]; };
    EXPECT_EQ(at(35, 35), 255) << "the ball's middle";
    EXPECT_EQ(at(1, 1), 0) << "its corner";

    EXPECT_EQ(BeadDrop::image(2), bead) << "kept for the scale";
    const auto again = BeadDrop::renderImage(BeadDrop::supersampling, BeadDrop::constants(), 35, 31, 2,
                                             BeadDrop::stillTime, BeadDrop::stillLevel);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rgba, bead->rgba) << "its time and level are fixed";
}

TEST_F(BeadDropTest, PrewarmMakesOneImagePerDistinctScaleOnTheUtilityQueue) {
    // The second display is a copy of the built-in one and shares its scale, while the third is
    // set to 1, so three screens give two distinct scales.
    auto second = platform::Screens::builtInDisplay();
    second.displayID = 2;
    second.frame.origin.x = 1512;
    auto low = second;
    low.displayID = 3;
    low.backingScaleFactor = 1;
    low.frame.origin.x = 3024;
    desktop.screens().setScreens({platform::Screens::builtInDisplay(), second, low});
    BeadDrop::prewarm();
    // Prewarming is queued work, so the queue has to drain before the images are asked for.
    clock.runUntilIdle();
    const auto two = BeadDrop::image(2);
    const auto one = BeadDrop::image(1);
    ASSERT_TRUE(two);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->pixelWidth, 35);
    EXPECT_EQ(BeadDrop::image(2), two);
}

TEST_F(BeadDropTest, WithoutAGpuThereIsNoImageAndALaterRequestTriesAgain) {
    platform::gpu::GpuSwitches::current().failingShader = true;
    EXPECT_FALSE(BeadDrop::image(2));
    EXPECT_EQ(logLinesStarting("bead: shader did not compile - ").size(), 1u);
    platform::gpu::GpuSwitches::current().failingShader = false;
    EXPECT_TRUE(BeadDrop::image(2)) << "nothing was cached for the scale";
}

TEST_F(BeadDropTest, WithoutADeviceTheLogSaysSoOnce) {
    platform::gpu::GpuSwitches::current().noDevice = true;
    EXPECT_FALSE(BeadDrop::image(2));
    // A different scale makes this a fresh request, yet the log count below stays at one.
    EXPECT_FALSE(BeadDrop::image(1));
    EXPECT_EQ(logCount("bead: Metal unavailable - staying with the drawn one"), 1);
}

} // namespace
} // namespace marlet
