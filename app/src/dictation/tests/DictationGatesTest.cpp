/*
 * Covers two checks that can hold back a recognised text before delivery. The length guard
 * compares the number of characters with the seconds of speech, and the language gate looks at how
 * sure the recogniser was of the language. They share one measurement: the Silero time found for
 * the guard is handed to the gate as its witness, which measures for itself only if that value is
 * missing.
 */
#include "dictation/FinalLengthGuard.hpp"
#include "dictation/WeakLanguageGate.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace marlet::testing {
namespace {

TEST(FinalLengthGuardTest, ShortFinalsOnLongAudioAreHeldByTheirSpeech) {
    struct Row {
        std::int64_t characters;
        bool loop;
        std::optional<double> speech;
        double audio;
        bool measured;
        bool held;
    };
    // A text is held if twice the seconds of speech exceeds its characters: 4.5 s gives 9 > 8, 3.5
    // s gives 7 < 8. Unknown speech counts as the full audio, so 41 characters on 21 s are held.
    // At 20 s the recording is too short for the rule, although 40 > 30. A loop is held whatever
    // its length, unless the text is empty.
    const Row rows[] = {
        {41, false, std::nullopt, 21, true, true},   // 42 > 41
        {42, false, std::nullopt, 21, false, false}, // 42 = 42
        {30, false, std::nullopt, 20.0, false, false},
        {8, false, 3.5, 30, true, false}, // 7 < 8
        {8, false, 4.5, 30, true, true},  // 9 > 8
        {500, true, std::nullopt, 25, false, true},
        {0, true, std::nullopt, 25, false, false},
        {8, false, 90.0, 30, true, true}, // speech is limited to the audio
        {8, false, -3.0, 30, true, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FinalLengthGuard::holds(row.characters, row.loop, row.speech, row.audio), row.held)
            << row.characters << " chars on " << row.audio << " s";
        // A loop is decided without looking at speech, so the measured column is not compared for
        // those rows.
        if (!row.loop) {
            EXPECT_EQ(FinalLengthGuard::shouldMeasure(row.characters, row.audio), row.measured)
                << row.characters << " chars on " << row.audio << " s";
        }
    }
}

TEST(FinalLengthGuardTest, TheLineShowsSpeechSileroCostAndVerdict) {
    // The span holds the speech in seconds, the Silero milliseconds, the cost of measuring and the
    // reason for a missing value. The verdict's wording follows the held flag alone; logLine does
    // not work it out again from the numbers.
    EXPECT_EQ(
        FinalLengthGuard::logLine(8, false, 30, {3.5, 640, 12, std::nullopt}),
        "final length guard: 8 chars on 30.0 s of audio, speech 3.5 s (Silero 640 ms, 12 ms) -> delivered: "
        "the rest is silence");
    EXPECT_EQ(
        FinalLengthGuard::logLine(8, true, 30, {std::nullopt, 96, 7, "Silero hears no speech"}),
        "final length guard: 8 chars on 30.0 s of audio, speech unknown (Silero hears no speech) (Silero 96 "
        "ms, 7 ms) -> held: short for its speech");
    // An empty span still gives a full line, with "?" for the missing reason and "-" for the
    // missing Silero time.
    EXPECT_EQ(FinalLengthGuard::logLine(3, true, 1000, {}),
              "final length guard: 3 chars on 1000.0 s of audio, speech unknown (?) (Silero -, 0 ms) -> "
              "held: short "
              "for its speech");
}

using FinalLengthGuardMeasureTest = PlatformTest;

TEST_F(FinalLengthGuardMeasureTest, LongAndUnreadableRecordingsAreNotMeasured) {
    // 1000 s is over the 900 s limit, so the result carries only the reason and a cost of 0.
    EXPECT_EQ(FinalLengthGuard::measure("", 1000, 3),
              (FinalLengthGuard::Span{std::nullopt, std::nullopt, 0, "over 900 s"}));
    EXPECT_EQ(FinalLengthGuard::measure("not a wav", 30, 3).unknown, "unreadable audio");
}

TEST(WeakLanguageGateTest, LowLanguageConfidenceIsHeldUnlessSpeechOrARepairVouchesForIt) {
    using Witness = WeakLanguageGate::Witness;
    struct Row {
        std::optional<double> langp;
        std::optional<std::string> pinned;
        bool loop;
        std::optional<Witness> witness;
        bool repaired;
        bool held;
    };
    // Confidence below 0.70 is held, and 0.70 itself passes. With a pinned language, 500 ms of
    // speech releases the text and 480 ms does not; a loop is held even with 5000 ms. An unknown
    // measurement helps no more than having no witness. Without a pinned language a repair
    // releases it. A missing or negative confidence is no evidence, so nothing is held.
    const Row rows[] = {
        {0.69, "ru", false, Witness{480}, false, true},
        {0.69, "ru", false, Witness{500}, false, false},
        {0.70, "ru", false, Witness{0}, false, false},
        {0.69, "ru", true, Witness{5000}, false, true},
        {0.69, "ru", false, Witness{std::nullopt}, false, true},
        {0.69, "ru", false, std::nullopt, false, true},
        {0.5, std::nullopt, false, std::nullopt, false, true},
        {0.5, std::nullopt, false, std::nullopt, true, false},
        {std::nullopt, std::nullopt, false, std::nullopt, false, false},
        {-1.0, std::nullopt, false, std::nullopt, false, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(WeakLanguageGate::holds(row.langp, row.pinned, row.loop, row.witness, row.repaired),
                  row.held)
            << row.langp.value_or(-9) << " " << row.pinned.value_or("none");
    }
}

using WeakLanguageWitnessTest = PlatformTest;

TEST_F(WeakLanguageWitnessTest, TheWitnessTakesTheGuardsSileroBeforeMeasuring) {
    int measured = 0;
    const auto measure = [&](std::string_view, double) -> std::optional<std::int64_t> {
        ++measured;
        return std::nullopt;
    };
    // The guard's 640 ms is taken over as it is, which saves a second measurement; the counter
    // shows that measure was not called.
    EXPECT_EQ(WeakLanguageGate::witness("wav", 640, measure), WeakLanguageGate::Witness{640});
    EXPECT_EQ(measured, 0);
    // The measurement runs once and fails. The result is a witness without a value, which the gate
    // treats as unproven speech and the log line shows as "unknown".
    EXPECT_EQ(WeakLanguageGate::witness("wav", std::nullopt, measure), WeakLanguageGate::Witness{});
    EXPECT_EQ(measured, 1);
    EXPECT_EQ(WeakLanguageGate::logLine("ru", 0.69, std::nullopt, true),
              "weak language on pinned ru: langp=0.69, Silero unknown -> held: no speech under the pinned "
              "language");
    EXPECT_EQ(
        WeakLanguageGate::logLine("ru", 0.5, 500, false),
        "weak language on pinned ru: langp=0.50, Silero 500 ms -> delivered: speech in the pinned language");
}

} // namespace
} // namespace marlet::testing
