/*
 * Checks the latency statistics: samples of characters and milliseconds go in, and a median time
 * per character comes out once there are four of them. The samples are static state, so the
 * fixture resets them before and after each test.
 */
#include "polish/PolishLatency.hpp"

#include <gtest/gtest.h>
#include <utility>

namespace marlet {
namespace {

class PolishLatencyTest : public ::testing::Test {
protected:
    void SetUp() override { PolishLatency::reset(); }
    void TearDown() override { PolishLatency::reset(); }
};

// The four samples give 4, 1, 3 and 2 ms per character. Sorted, the middle pair is 2 and 3, and
// the upper one is taken, not their mean of 2.5.
TEST_F(PolishLatencyTest, TheFourthSampleGivesTheUpperMedian) {
    PolishLatency::record(10, 40);
    PolishLatency::record(10, 10);
    PolishLatency::record(10, 30);
    EXPECT_EQ(PolishLatency::summary(), std::nullopt);
    EXPECT_EQ(PolishLatency::msPerChar(), std::nullopt);
    PolishLatency::record(10, 20);
    EXPECT_DOUBLE_EQ(*PolishLatency::msPerChar(), 3.0);
    EXPECT_EQ(PolishLatency::summary(), "3.00 ms/char over 4 replies");
    PolishLatency::record(4, 21);
    EXPECT_DOUBLE_EQ(*PolishLatency::msPerChar(), 3.0) << "odd count: the middle of 1, 2, 3, 4, 5.25";
}

TEST_F(PolishLatencyTest, SamplesWithoutCharactersOrTimeAreIgnored) {
    for (const auto& [chars, ms] : {std::pair{0, 10.0}, {10, 0.0}, {-1, 5.0}, {5, -1.0}}) {
        PolishLatency::record(chars, ms);
    }
    EXPECT_TRUE(PolishLatency::samples().empty());
}

// Samples 2 to 25 remain, at 100/chars ms each. The upper median of these 24 is 100/13, or 7.69.
TEST_F(PolishLatencyTest, TheTwentyFifthSamplePushesOutTheFirst) {
    for (int i = 1; i <= 25; ++i) {
        PolishLatency::record(i, 100);
    }
    ASSERT_EQ(PolishLatency::samples().size(), 24u);
    EXPECT_EQ(PolishLatency::samples().front().chars, 2);
    EXPECT_EQ(PolishLatency::samples().back().chars, 25);
    EXPECT_EQ(PolishLatency::summary(), "7.69 ms/char over 24 replies");
}

} // namespace
} // namespace marlet
