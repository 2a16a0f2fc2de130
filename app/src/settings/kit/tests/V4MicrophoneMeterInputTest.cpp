/*
 * Checks the mapping from a buffer's rms to the meter's level with a table that includes silence,
 * invalid numbers and values above full scale.
 */
#include "settings/kit/V4MicrophoneMeterInput.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace marlet;

TEST(V4MicrophoneMeterInputTest, TheLevelRisesFromMinusFiftyDecibelsToFullScale) {
    struct Case {
        float rms;
        float level;
    };
    // The scale is curved: -25 dB lies halfway between -50 and 0 but gives 0.379.
    const Case cases[] = {
        {0.0f, 0.0f},
        {-0.5f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f},
        {std::pow(10.0f, -50.0f / 20.0f), 0.0f}, // exactly -50 dB
        {std::pow(10.0f, -25.0f / 20.0f), 0.378929f},
        {0.1f, 0.489116f}, // -20 dB
        {1.0f, 1.0f},
        {2.0f, 1.0f}, // above full scale
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(V4MicrophoneMeterInput::level(c.rms), c.level, 1e-4f) << c.rms;
    }
}
