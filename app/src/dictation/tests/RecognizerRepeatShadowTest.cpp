/*
 * Feeds repeated words with frame levels and optional timing steps to `RecognizerRepeatShadow` and
 * compares the log lines that result. `analyze` finds runs of one short word and measures the
 * sound under them, `logReport` turns the report into lines, and `schedule` logs the same a second
 * later from a recording's bytes. `levels` and `wav` build the sound, so the expected numbers can
 * be worked out by hand. Against a full scale of 32768, a peak of 10 is 20·log10(10/32768) = -70.3
 * dB and a peak of 2000 is -24.3 dB.
 */
#include "dictation/RecognizerRepeatShadow.hpp"

#include "platform/audio/WaveHeader.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace Shadow = RecognizerRepeatShadow;
using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

// 100 frames of 20 ms, quiet at 10 except for frames [from, to) at 2000.
std::vector<int> levels(std::size_t from, std::size_t to) {
    // `from` ≤ `to` ≤ 100 must hold, as `std::fill` checks no bounds.
    std::vector<int> frames(100, 10);
    std::fill(frames.begin() + static_cast<std::ptrdiff_t>(from),
              frames.begin() + static_cast<std::ptrdiff_t>(to), 2000);
    return frames;
}

// A 16 kHz mono recording whose frames peak at `frames`.
std::string wav(const std::vector<int>& frames) {
    std::string samples;
    for (int peak : frames) {
        // 320 samples are 20 ms at 16 kHz. Odd samples reach `peak` and even ones half of it below
        // zero, so the largest magnitude in the frame is `peak` itself. The low byte goes first,
        // as WAVE data requires.
        for (int i = 0; i < 320; ++i) {
            const auto sample = static_cast<std::int16_t>(i % 2 ? peak : -peak / 2);
            samples += static_cast<char>(sample & 0xff);
            samples += static_cast<char>((sample >> 8) & 0xff);
        }
    }
    return platform::WaveHeader::canonical(16000, 1, static_cast<std::uint32_t>(samples.size())) + samples;
}

Lines logOf(std::string_view text, const std::optional<std::vector<Shadow::Step>>& steps,
            const std::vector<int>& frames) {
    return Shadow::logReport(Shadow::analyze(text, steps, frames));
}

TEST(RecognizerRepeatShadowTest, RunsOfShortWordsBecomeStretches) {
    // Frames 20 to 59 are loud: 40 × 20 ms = 800 ms voiced out of 100 × 20 ms = 2000. The other 60
    // are quiet and the level reads -70.3, so it is no average over the frames.
    const auto loud = levels(20, 60);
    EXPECT_THAT(logOf("no no no no no", std::nullopt, loud),
                ElementsAre("recognizer repeat (shadow): n=5 span=2000 level=-70.3 floor=-70.3 voice=yes "
                            "voiced=800 words=5 timing=capture"));
    EXPECT_THAT(logOf("No no, no! no no. Yes", std::nullopt, loud),
                ElementsAre("recognizer repeat (shadow): n=5 span=2000 level=-70.3 floor=-70.3 voice=yes "
                            "voiced=800 words=6 timing=capture"));
    // Four repeats are too few. Word length matters as well: «hello» five times makes a stretch,
    // while the seven-letter word makes none even at ten.
    EXPECT_THAT(logOf("no no no no", std::nullopt, loud),
                ElementsAre("recognizer repeat (shadow): none longest=4 words=4"));
    EXPECT_EQ(Shadow::analyze("hello hello hello hello hello", std::nullopt, loud).stretches.size(), 1u);
    EXPECT_THAT(logOf("abcdefg abcdefg abcdefg abcdefg abcdefg abcdefg abcdefg abcdefg abcdefg abcdefg",
                      std::nullopt, loud),
                ElementsAre("recognizer repeat (shadow): none longest=10 words=10"));
    // Lone punctuation marks count towards `words`, 5 + 3 = 8, but not towards `n`.
    EXPECT_THAT(logOf("да , да — да ... да да", std::nullopt, loud),
                ElementsAre("recognizer repeat (shadow): n=5 span=2000 level=-70.3 floor=-70.3 voice=yes "
                            "voiced=800 words=8 timing=capture"))
        << "punctuation between the repeats does not break the run";
    EXPECT_THAT(logOf("", std::nullopt, loud),
                ElementsAre("recognizer repeat (shadow): none longest=0 words=0"));
    EXPECT_TRUE(Shadow::analyze("no no no no no", std::nullopt, {}).stretches.empty());
}

TEST(RecognizerRepeatShadowTest, StepsTimeTheStretch) {
    // A step pairs a sample position with the number of words heard by then. «so» is there at 8000
    // and all six words at 16000, so the five repeats span 500 to 1000 ms, frames 25 to 49. Of
    // those, 30 to 44 are loud: 15 × 20 = 300 ms.
    const std::vector<Shadow::Step> steps{{8000, 1}, {16000, 6}, {32000, 6}};
    const auto report = Shadow::analyze("so no no no no no", steps, levels(30, 45));
    ASSERT_EQ(report.stretches.size(), 1u);
    const Shadow::Stretch& stretch = report.stretches[0];
    EXPECT_EQ(stretch.spanMilliseconds, 500);
    EXPECT_EQ(stretch.voicedMilliseconds, 300);
    EXPECT_EQ(stretch.wordsInSpan, 5);
    EXPECT_TRUE(stretch.timedBySteps);
    EXPECT_THAT(Shadow::logReport(report),
                ElementsAre("recognizer repeat (shadow): n=5 span=500 level=-24.3 floor=-70.3 voice=no "
                            "voiced=300 words=5 timing=step"));

    // Steps beyond the recording and word counts that go back stay inside the levels.
    const std::vector<Shadow::Step> wild{{64000, 9}, {16000, 2}};
    // 64000 samples would be 4 s, twice the recording, so the span is held to its 2000 ms.
    const auto bounded = Shadow::analyze("no no no no no", wild, levels(20, 60));
    ASSERT_EQ(bounded.stretches.size(), 1u);
    EXPECT_EQ(bounded.stretches[0].spanMilliseconds, 2000);
}

TEST(RecognizerRepeatShadowTest, StepsParseOnlyAsPairsOfNaturalNumbers) {
    using Steps = std::vector<Shadow::Step>;
    EXPECT_EQ(Shadow::parseSteps(nullptr), std::nullopt);
    const auto parsed = platform::Json::parse("[[1,2],[3,4]]");
    EXPECT_EQ(Shadow::parseSteps(&parsed), (Steps{{1, 2}, {3, 4}}));
    // One bad pair rejects the whole list, as the good [1,2] before the 5 shows, and an empty list
    // is rejected too.
    for (const char* bad :
         {"[]", "[[1]]", "[[-1,2]]", "[[1.5,2]]", "\"x\"", "[[1,2,3]]", "[[1,2],5]", "null"}) {
        const auto json = platform::Json::parse(bad);
        EXPECT_EQ(Shadow::parseSteps(&json), std::nullopt) << bad;
    }
    EXPECT_EQ(Shadow::wordKey("Ёжик!"), "ёжик");
    EXPECT_EQ(Shadow::wordKey("—"), "");
}

class RecognizerRepeatShadowRunTest : public testing::AppTest {};

TEST_F(RecognizerRepeatShadowRunTest, TheShadowLogsASecondAfterTheFinal) {
    (void)platform::Defaults::standard().set("logUserText", true);
    // The setting above is on before this call, so the repeated word gets a line of its own. The
    // two calls without a readable recording add nothing: both expected lines belong to the first
    // one.
    Shadow::schedule("no no no no no", std::nullopt, wav(levels(20, 60)));
    Shadow::schedule("no no no no no", std::nullopt, std::nullopt);
    Shadow::schedule("no no no no no", std::nullopt, std::string("not a recording"));
    clock.advance(0.9);
    EXPECT_TRUE(logLinesStarting("recognizer repeat").empty());
    clock.advance(0.1);
    EXPECT_THAT(logLinesStarting("recognizer repeat"),
                ElementsAre("recognizer repeat (shadow): n=5 span=2000 level=-70.3 floor=-70.3 voice=yes "
                            "voiced=800 words=5 timing=capture",
                            "recognizer repeat (shadow): n=5 word=" + Log::userText("no")));
}

} // namespace
} // namespace marlet
