#include "meetings/capture/MeetingRunLevel.hpp"

#include <cmath>
#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatEq;

// One block of `level` (a constant sample, so the block's RMS is the level itself).
float levelBlock(MeetingRunLevel& matcher, float level) {
    float gain = 1;
    for (std::int64_t i = 0; i < matcher.perFrame(); ++i) {
        gain = matcher.process(level);
    }
    return gain;
}

TEST(MeetingRunLevel, TheFloorIsTheThirdQuietestNonSilentBlock) {
    EXPECT_EQ(MeetingRunLevel(std::nullopt, 16000).perFrame(), 1600);
    EXPECT_EQ(MeetingRunLevel(std::nullopt, 48000).perFrame(), 4800);
    EXPECT_EQ(MeetingRunLevel(std::nullopt, 5).perFrame(), 1);

    MeetingRunLevel silence(0.01f, 16000);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(levelBlock(silence, 0), 1.0f);
    }
    levelBlock(silence, 1e-5f);
    EXPECT_EQ(silence.frames(), 0) << "a level of 1e-5 is silent";
    EXPECT_FALSE(silence.floor());

    MeetingRunLevel levels(std::nullopt, 100);
    for (float level : {0.05f, 0.02f, 0.03f}) {
        levelBlock(levels, level);
    }
    EXPECT_THAT(levels.quietest(), ElementsAre(FloatEq(0.02f), FloatEq(0.03f), FloatEq(0.05f)));
    levelBlock(levels, 0.01f);
    EXPECT_THAT(levels.quietest(), ElementsAre(FloatEq(0.01f), FloatEq(0.02f), FloatEq(0.03f)));
    EXPECT_THAT(*levels.floor(), FloatEq(0.03f));
    EXPECT_FALSE(levels.baselineCandidate()) << "four blocks are too few";
    for (int i = 0; i < 16; ++i) {
        levelBlock(levels, 0.5f);
    }
    EXPECT_THAT(*levels.baselineCandidate(), FloatEq(0.03f));
    EXPECT_EQ(levels.gain(), 1.0f) << "without a baseline nothing is raised";
    EXPECT_EQ(MeetingRunLevel::decibels(0), -INFINITY);
    EXPECT_NEAR(MeetingRunLevel::decibels(0.1), -20, 1e-12);
}

TEST(MeetingRunLevel, AQuieterRunIsRaisedTowardsTheFirstRunsFloor) {
    struct Case {
        std::string name;
        float floor;
        float gain;
    } cases[] = {
        {"20 dB", 0.001f, 10.0f},
        {"30 dB is held at 26", 0.01f / std::pow(10.0f, 1.5f), std::pow(10.0f, 26.0f / 20)},
        {"9.9 dB", 0.01f / std::pow(10.0f, 9.9f / 20), 1.0f},
    };
    for (const auto& c : cases) {
        MeetingRunLevel run(0.01f, 1000);
        for (int i = 0; i < 3; ++i) {
            levelBlock(run, c.floor);
        }
        if (c.gain > 1) {
            EXPECT_THAT(run.target(), FloatEq(c.gain)) << c.name;
            EXPECT_THAT(run.step(), FloatEq((c.gain - 1) / 100)) << c.name;
            EXPECT_THAT(run.process(c.floor), FloatEq(1 + (c.gain - 1) / 100)) << c.name << ": the gain rises step by step";
        }
        levelBlock(run, c.floor);
        levelBlock(run, c.floor);
        EXPECT_EQ(run.gain(), run.target()) << c.name << ": reached within about a block, never passed";
        EXPECT_THAT(run.gain(), FloatEq(c.gain)) << c.name;
        EXPECT_FALSE(run.limited()) << c.name;
    }
}

TEST(MeetingRunLevel, TheLimiterCapsTheGainForTheRestOfTheRun) {
    MeetingRunLevel run(0.01f, 1000);
    for (int i = 0; i < 5; ++i) {
        levelBlock(run, 0.001f);
    }
    ASSERT_THAT(run.gain(), FloatEq(10.0f));
    EXPECT_THAT(run.process(0.2f), FloatEq(4.45f));
    EXPECT_THAT(run.cap(), FloatEq(4.45f));
    EXPECT_TRUE(run.limited());
    for (int i = 0; i < 5; ++i) {
        levelBlock(run, 0.0001f);
    }
    EXPECT_THAT(run.gain(), FloatEq(4.45f)) << "a later block that wants more gets the cap";
    EXPECT_THAT(run.process(0.95f), FloatEq(1.0f)) << "never below 1";
}

} // namespace
} // namespace marlet
