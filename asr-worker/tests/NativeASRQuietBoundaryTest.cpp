/*
 * Feeds the detector synthetic frames of 320 samples, 20 ms at 16000 samples a second, and checks
 * when a boundary falls due: after 350 quiet frames, 7 s, that follow activity, and once for each
 * such stretch.
 */
#include "NativeASRQuietBoundary.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using marlet::NativeASRQuietBoundary;

namespace {

// A 1000 Hz tone at 16000 samples a second fits 20 whole periods into a frame, so each frame's
// mean square is half the squared amplitude: 0.01 gives 5e-5.
std::vector<float> sine(int frames, double amplitude) {
    std::vector<float> out(static_cast<size_t>(frames) * 320);
    for (size_t n = 0; n < out.size(); ++n) {
        out[n] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 1000.0 * n / 16000.0));
    }
    return out;
}

std::vector<float> quiet(int frames) {
    return std::vector<float>(static_cast<size_t>(frames) * 320, 0.0f);
}

} // namespace

TEST(NativeASRQuietBoundaryTest, DueAfterSevenSecondsOfQuietFollowingSpeechOncePerQuietStretch) {
    NativeASRQuietBoundary boundary;
    boundary.feed(quiet(400));
    EXPECT_FALSE(boundary.isDue()) << "never heard activity";

    boundary.feed(sine(5, 0.01));
    boundary.feed(quiet(349));
    EXPECT_FALSE(boundary.isDue());
    boundary.feed(quiet(1));
    EXPECT_TRUE(boundary.isDue());
    boundary.markEmitted();
    // Quiet alone does not make it due again after the mark; the single loud frame below does.
    boundary.feed(quiet(500));
    EXPECT_FALSE(boundary.isDue());

    boundary.feed(sine(1, 0.01));
    boundary.feed(quiet(350));
    EXPECT_TRUE(boundary.isDue());
}

TEST(NativeASRQuietBoundaryTest, FramesAreJudgedWhole) {
    NativeASRQuietBoundary boundary;
    boundary.feed(sine(1, 0.01));
    std::vector<float> tail = quiet(350);
    boundary.feed(std::span(tail).first(tail.size() - 1));
    EXPECT_FALSE(boundary.isDue()) << "the last frame lacks one sample";
    boundary.feed(std::span(tail).last(1));
    EXPECT_TRUE(boundary.isDue());
}

TEST(NativeASRQuietBoundaryTest, SteadyLowNoiseRaisesTheThreshold) {
    // Noise at 2e-6 mean square: above the lowest threshold, but as the quietest tenth of the
    // window it lifts the threshold above itself, so it never counts as activity.
    NativeASRQuietBoundary boundary;
    // The factor 2 under the root makes the mean square exactly the 2e-6 wanted.
    boundary.feed(sine(200, std::sqrt(2 * 2e-6)));
    boundary.feed(quiet(400));
    EXPECT_FALSE(boundary.isDue());
}
