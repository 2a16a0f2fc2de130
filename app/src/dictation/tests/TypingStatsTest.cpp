#include "dictation/TypingStats.hpp"

#include "common/LocalTime.hpp"
#include "dictation/DictationPause.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using Event = TypingStats::MonthlyEvent;

// What the statistics heard, one text per call.
class TypingStatsTest : public testing::AppTest {
protected:
    static constexpr std::int64_t letterA = 0, keyZ = 6, keyC = 8, keyB = 11, space = 49, del = 51,
                                  arrow = 123;
    static constexpr std::uint64_t command = TypingStats::commandFlag;

    std::vector<std::string> heard;

    TypingStatsTest() {
        TypingStats::setStatistics({
            .typingGap = [this](double s) { heard.push_back("gap " + text(s)); },
            .typingEvent =
                [this](std::int64_t c, std::int64_t e, std::int64_t k, bool starts, double s) {
                    heard.push_back("typing " + std::to_string(c) + "/" + std::to_string(e) + "/" +
                                    std::to_string(k) + (starts ? " starts " : " ") + text(s));
                },
            .benefitTypingEvent =
                [this](std::int64_t c, std::int64_t e, std::int64_t k, double s, bool untimed) {
                    heard.push_back("benefit " + std::to_string(c) + "/" + std::to_string(e) + "/" +
                                    std::to_string(k) + " " + (untimed ? "untimed" : text(s)));
                },
        });
    }

    static std::string text(double seconds) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", seconds);
        return buffer;
    }
    // A key `after` seconds after the previous one, handled `delay` seconds after its event.
    void key(std::int64_t code, double after, std::uint64_t flags = 0, double delay = 0) {
        clock.advance(after);
        const double uptime = platform::Clock::active().uptime() - delay;
        TypingStats::record(static_cast<std::uint64_t>(std::llround(uptime * 1e9)), code, flags);
    }
    std::vector<std::string> take() { return std::exchange(heard, {}); }
};

TEST_F(TypingStatsTest, KeyClasses) {
    struct Case {
        std::int64_t key;
        std::uint64_t flags;
        Event event;
    };
    const Case cases[] = {
        {letterA, 0, {1, true, 0}},       {space, 0, {1, true, 0}},       {92, 0, {1, true, 0}},
        {10, 0, {0, false, 0}},           {36, 0, {0, true, 0}},          {del, 0, {0, true, 1}},
        {117, 0, {0, true, 1}},           {arrow, command, {0, true, 0}}, {letterA, 0x40000, {0, false, 0}},
        {letterA, command, {0, true, 0}}, {keyZ, command, {0, true, 1}},  {7, command, {0, true, 1}},
        {keyC, command, {0, true, 0}},    {keyB, command, {0, false, 0}}, {letterA, 0x800000, {0, false, 0}},
        {letterA, 0x20000, {1, true, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TypingStats::classify(c.key, c.flags), c.event) << c.key << " " << c.flags;
    }
    using Decision = TypingStats::MonthlySessionDecision;
    EXPECT_EQ(TypingStats::decide({1, true, 0}, std::nullopt), (Decision{true, false}));
    EXPECT_EQ(TypingStats::decide({0, true, 1}, std::nullopt), (Decision{false, false}));
    EXPECT_EQ(TypingStats::decide({1, true, 0}, 0.0), (Decision{true, false}));
    EXPECT_EQ(TypingStats::decide({1, true, 0}, 1.0), (Decision{true, true}));
    EXPECT_EQ(TypingStats::decide({1, true, 0}, 1.01), (Decision{true, false}));
    EXPECT_EQ(TypingStats::decide({0, true, 0}, 1.0), (Decision{true, true}));
    EXPECT_EQ(TypingStats::decide({0, false, 0}, 0.5), (Decision{false, false}));
}

TEST_F(TypingStatsTest, BurstsGapsAndCorrections) {
    key(letterA, 0);
    EXPECT_THAT(take(), ElementsAre("typing 1/1/0 starts 0", "benefit 1/1/0 untimed"));
    key(letterA, 1.0);
    EXPECT_THAT(take(), ElementsAre("gap 1", "typing 1/1/0 1", "benefit 1/1/0 1"));
    key(letterA, 1.01);
    EXPECT_THAT(take(), ElementsAre("gap 1.01", "typing 1/1/0 starts 0", "benefit 1/1/0 1.01"));
    key(letterA, 0.25);
    key(del, 0.25);
    key(del, 0.25);
    key(del, 0.25);
    take();
    key(keyZ, 0.25, command);
    EXPECT_THAT(take(), ElementsAre("typing 0/1/0 0.25", "benefit 0/1/1 0.25"))
        << "three deletes after the burst's two characters counted two; the benefit stream still holds "
           "the characters typed before that burst";

    key(letterA, 0.5);
    key(keyZ, 0.5, command);
    EXPECT_THAT(take(), ElementsAre("gap 1.5", "typing 1/1/0 0.5", "benefit 1/1/0 0.5", "typing 0/1/1 0.5",
                                    "benefit 0/1/1 0.5"));
    key(keyC, 0.5, command);
    EXPECT_THAT(take(), ElementsAre("typing 0/1/0 0.5", "benefit 0/1/0 0.5"));
    key(arrow, 2);
    EXPECT_THAT(take(), ElementsAre("benefit 0/1/0 2")) << "an arrow 2 s later ends the measured stream only";
    key(letterA, 0.5);
    EXPECT_THAT(take(), ElementsAre("gap 3.5", "typing 1/1/0 starts 0", "benefit 1/1/0 0.5"))
        << "the gap chain outlives an editing key";
    key(keyB, 0.5, command);
    key(letterA, 0.5);
    EXPECT_THAT(take(), ElementsAre("typing 1/1/0 starts 0", "benefit 1/1/0 untimed"))
        << "a key that does not edit ends the gap chain too";
}

TEST_F(TypingStatsTest, TheRhythmLineAndThePauseAfterASpace) {
    key(letterA, 0);
    for (int i = 0; i < 29; ++i) {
        key(space, 0.1);            // a character interval
        key(letterA, 1.2, 0, 0.01); // after a space
    }
    EXPECT_EQ(TypingStats::afterSpacePause(), std::nullopt);
    key(space, 0.1);
    key(letterA, 1.2, 0, 0.01);
    EXPECT_EQ(TypingStats::afterSpacePause(), 0.8);
    EXPECT_TRUE(logLinesStarting("typing/rhythm").empty());
    for (int i = 0; i < 19; ++i) {
        key(letterA, 0.2, 0, 0.6); // too late to be our delay
    }
    EXPECT_TRUE(logLinesStarting("typing/rhythm").empty()) << "49 character intervals";
    key(letterA, 6); // too far apart for an interval
    key(letterA, 0.3, 0, 0.002);
    EXPECT_THAT(logLinesStarting("typing/rhythm"),
                ElementsAre("typing/rhythm: chars 100/200 ms (median/90%), after space 1200/1200 ms, "
                            "our per-key delay 0/10 ms (50 chars)"));
    for (int i = 0; i < 10; ++i) {
        key(letterA, 29);
    }
    EXPECT_EQ(logLinesStarting("typing/rhythm").size(), 1u);
    key(letterA, 11);
    EXPECT_EQ(logLinesStarting("typing/rhythm").size(), 2u) << "at most one line every 300 s";
}

TEST_F(TypingStatsTest, DictationPause) {
    EXPECT_FALSE(DictationPause::isPaused());
    DictationPause::resume();
    EXPECT_TRUE(logLinesStarting("dictation").empty()) << "resuming without a pause writes nothing";
    DictationPause::pause(0);
    EXPECT_FALSE(DictationPause::isPaused());
    EXPECT_EQ(DictationPause::remainingMinutes(), 0);
    EXPECT_THAT(
        logLinesStarting("dictation paused"),
        ElementsAre("dictation paused 0 min (until " + LocalTime::format(clock.now(), "%H:%M") + ")"));
    DictationPause::pause(2);
    EXPECT_TRUE(DictationPause::isPaused());
    clock.advance(59);
    EXPECT_EQ(DictationPause::remainingMinutes(), 2) << "61 s left";
    clock.advance(1);
    EXPECT_EQ(DictationPause::remainingMinutes(), 1) << "60 s left";
    EXPECT_EQ(platform::Defaults::standard().doubleValue("dictationPausedUntil"), clock.now().unix() + 60);
    DictationPause::resume();
    EXPECT_FALSE(DictationPause::isPaused());
    EXPECT_EQ(logCount("dictation resumed from pause"), 1);
}

} // namespace
} // namespace marlet
