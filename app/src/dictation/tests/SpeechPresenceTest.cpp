/*
 * Checks how PCM bytes become samples and how window probabilities become milliseconds.
 */
#include "dictation/SpeechPresence.hpp"

#include <gmock/gmock.h>

namespace marlet::testing {
namespace {

using ::testing::ElementsAre;

TEST(SpeechPresenceTest, PcmBytesBecomeSamplesAndAnOddByteIsDropped) {
    // The explicit length 9 keeps the zero bytes. 0x80 0x00 is little-endian 128, giving 128 /
    // 32768.
    EXPECT_THAT(SpeechPresence::samples(std::string("\x80\x00\xFF\x7F\x00\x80\xFF\xFF\x01", 9)),
                ElementsAre(128.0f / 32768, 32767.0f / 32768, -1.0f, -1.0f / 32768));
    EXPECT_TRUE(SpeechPresence::samples("\x01").empty());
}

TEST(SpeechPresenceTest, EveryWindowAtTheThresholdIsThirtyTwoMilliseconds) {
    EXPECT_EQ(SpeechPresence::speechMilliseconds(std::vector<float>(10, 0.15f), SpeechPresence::threshold),
              320);
    // Only 0.9 and 1.0 reach 0.15, so 2 * 32 = 64.
    EXPECT_EQ(SpeechPresence::speechMilliseconds(std::vector<float>{0.1499999f, 0.9f, 0.0f, 1.0f}, 0.15f),
              64);
    EXPECT_EQ(SpeechPresence::speechMilliseconds({}, SpeechPresence::threshold), 0);
}

} // namespace
} // namespace marlet::testing
