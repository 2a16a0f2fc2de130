/*
 * Checks the timing of the typed demonstration text without any clock: revealTimes turns a text
 * into one time in seconds per character, and revealedCount turns such times and a moment into the
 * number of characters to show.
 */
#include "onboarding/OnboardingVoiceDemoTimeline.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace Timeline = OnboardingVoiceDemoTimeline;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(OnboardingVoiceDemoTimelineTest, PausesFollowCommasAndSentenceEnds) {
    // An ordinary step is 0.032 s. After the comma the gap is 1.596 - 1.404 = 0.192 s, so the
    // comma adds 0.16 s, and it delays the character after it, not itself.
    EXPECT_THAT(Timeline::revealTimes("a,b"),
                ElementsAre(DoubleNear(1.372, 5e-4), DoubleNear(1.404, 5e-4), DoubleNear(1.596, 5e-4)));
    // The space after the full stop carries the pause: 1.714 - 1.436 = 0.278 s.
    EXPECT_THAT(Timeline::revealTimes("ab. cd"),
                ElementsAre(DoubleNear(1.372, 5e-4), DoubleNear(1.404, 5e-4), DoubleNear(1.436, 5e-4),
                            DoubleNear(1.714, 5e-4), DoubleNear(1.746, 5e-4), DoubleNear(1.778, 5e-4)));
    // The other two sentence marks both give a gap of 0.292 s, even with no space after them.
    EXPECT_THAT(Timeline::revealTimes("a!b?c"),
                ElementsAre(DoubleNear(1.372, 5e-4), DoubleNear(1.404, 5e-4), DoubleNear(1.696, 5e-4),
                            DoubleNear(1.728, 5e-4), DoubleNear(2.020, 5e-4)));
    EXPECT_THAT(Timeline::revealTimes(""), IsEmpty());
}

// A letter with its combining accent is one character of the rhythm.
TEST(OnboardingVoiceDemoTimelineTest, CharactersArePerceivedCharacters) {
    // Three code points but two characters, so the accent gets no time of its own.
    EXPECT_EQ(Timeline::revealTimes("e\u0301e").size(), 2u);
    EXPECT_EQ(Timeline::revealTimes("ёлка").size(), 4u);
}

TEST(OnboardingVoiceDemoTimelineTest, TheDefaultSentenceEndsAndRestartsOnTime) {
    const auto times = Timeline::revealTimes(Timeline::defaultVoiceText, Timeline::textStart);
    // Fatal on a mismatch, since back() below needs a list that is not empty.
    ASSERT_EQ(times.size(), 70u);
    EXPECT_NEAR(times.back(), 3.628, 5e-4);
    // 3.628 + 1.85 = 5.478, the moment at which a pass is over and the next may begin.
    EXPECT_NEAR(times.back() + Timeline::holdAfterText, 5.478, 5e-4);
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    EXPECT_EQ(std::adjacent_find(times.begin(), times.end()), times.end()) << "strictly increasing";
}

TEST(OnboardingVoiceDemoTimelineTest, ACharacterShowsFromItsOwnRevealTime) {
    const std::vector<double> times = {1.372, 1.404, 1.596};
    // The bound is inclusive: at 1.371 nothing shows, at exactly 1.372 the first character does.
    // Past the last time the count stays at the list's size.
    EXPECT_EQ(Timeline::revealedCount(times, 1.371), 0u);
    EXPECT_EQ(Timeline::revealedCount(times, 1.372), 1u);
    EXPECT_EQ(Timeline::revealedCount(times, 1.5), 2u);
    EXPECT_EQ(Timeline::revealedCount(times, 1.596), 3u);
    EXPECT_EQ(Timeline::revealedCount(times, 9), 3u);
    EXPECT_EQ(Timeline::revealedCount({}, 2), 0u);
}

} // namespace
} // namespace marlet
