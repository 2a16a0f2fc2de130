/*
 * Checks what is read out of the speech server's verbose JSON answer: confidence marks, language,
 * and how many seconds were really spoken. The tests for spoken time build such an answer from
 * plain structs, then pass it on with a fixed set of text rules. When the answer has no usable
 * segments, the audio decides, and after it the given duration. Word classification is covered as
 * well, because fillers must not count as speech, and so is the choice of connection errors that
 * mean the server is gone.
 */
#include "dictation/SpeechMarks.hpp"

#include "dictation/RecognitionTransport.hpp"
#include "dictation/SpeechWords.hpp"
#include "dictation/SpokenSeconds.hpp"
#include "dictation/WavHeader.hpp"
#include "platform/foundation/Json.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Http;

// A verbose answer of one segment per entry: start, end, no_speech_prob, text and timed words.
struct Word {
    std::string text;
    double start, end;
};
struct Segment {
    double start, end, noSpeech;
    std::string text;
    std::vector<Word> words;
};
// Words are written even when the list is empty, so a segment without timed words carries an empty
// array and not a missing field.
std::string answer(const std::vector<Segment>& segments) {
    platform::Json list = platform::Json::array();
    for (const auto& segment : segments) {
        platform::Json words = platform::Json::array();
        for (const auto& word : segment.words) {
            words.push_back({{"word", word.text}, {"start", word.start}, {"end", word.end}});
        }
        list.push_back({{"start", segment.start},
                        {"end", segment.end},
                        {"no_speech_prob", segment.noSpeech},
                        {"text", segment.text},
                        {"words", words}});
    }
    return platform::dumpJson({{"segments", list}});
}

// The Whisper text as it stands; "thank you." is the one hallucination.
const SegmentText plainText{.clean = [](std::string_view text) { return std::string(text); },
                            .isHallucination = [](std::string_view text) { return text == "thank you."; }};

// The defaults stand for a ten-second recording without audio at hand, so a result of 10 in the
// tests below means that nothing better than the duration was found.
double spoken(const std::optional<std::string>& body, double duration = 10,
              const std::optional<std::string>& audio = std::nullopt) {
    return spokenSeconds(body, audio, duration, plainText);
}

TEST(SpeechMarksTest, MarksAndLanguageComeFromTheVerboseAnswer) {
    // The marks are language probability, mean and lowest word probability: (0.5 + 1.0 + 0.3) / 3
    // = 0.6 and 0.3. The segment whose words aren't a list is passed over without spoiling the
    // others.
    EXPECT_EQ(SpeechMarks::parse(R"({"detected_language_probability":0.9,"language":"ru","segments":[
        {"words":[{"probability":0.5},{"probability":1.0}]},{"words":"none"},{"words":[{"probability":0.3}]}]})"),
              (SpeechMarks{0.9, 0.6, 0.3}));
    // -1 stands for a mark that couldn't be worked out, so it can't be mistaken for a probability
    // of 0.
    EXPECT_EQ(
        SpeechMarks::parse(R"({"detected_language_probability":0.7,"segments":[{"words":[{"word":"a"}]}]})"),
        (SpeechMarks{0.7, -1, -1}))
        << "words without a probability";
    for (std::optional<std::string> bad :
         {std::optional<std::string>(), std::optional<std::string>("{}"), std::optional<std::string>("[1]"),
          std::optional<std::string>("{"), std::optional<std::string>(R"({"segments":[1]})"),
          std::optional<std::string>(R"({"language":"ru"})")}) {
        EXPECT_EQ(SpeechMarks::parse(bad), std::nullopt) << bad.value_or("none");
    }
    EXPECT_EQ((SpeechMarks{0.987, 0.5, -1}).logLine(), "marks: langp=0.99 word-conf=0.50/-1.00");
    EXPECT_EQ(verboseLanguage(R"({"language":"en"})"), "en");
    EXPECT_EQ(verboseLanguage(R"({"language":1})"), std::nullopt);
    EXPECT_EQ(verboseLanguage(std::nullopt), std::nullopt);
}

TEST(SpeechMarksTest, FillerSoundsAreNotWords) {
    EXPECT_TRUE(SpeechWords::isFillerOnly("Эм... ммм, эм!"));
    // Punctuation alone holds no filler, so the answer is false, just as for text with a real
    // word.
    EXPECT_FALSE(SpeechWords::isFillerOnly("..., !"));
    EXPECT_FALSE(SpeechWords::isFillerOnly("hmm, hello"));
    EXPECT_TRUE(SpeechWords::isFillerOnly("UHHH"));
    EXPECT_FALSE(SpeechWords::hasRealWord({}));
    EXPECT_FALSE(SpeechWords::hasRealWord({"", "uh", "..."}));
    EXPECT_TRUE(SpeechWords::hasRealWord({"um", "да"}));
    EXPECT_EQ(SpeechWords::letterRuns("ab1cd, éф"), (std::vector<std::string>{"ab", "cd", "éф"}));
    // Space and newline separate words here, but a tab doesn't: "c\td" stays whole.
    EXPECT_EQ(SpeechWords::spaceSeparatedWords(" a  b\nc\td "), (std::vector<std::string>{"a", "b", "c\td"}));
}

TEST(SpeechMarksTest, SpokenSecondsCountPausesBelowFiveSecondsAndSkipNoSpeechAndFillers) {
    struct Case {
        std::string name;
        std::vector<Segment> segments;
        double seconds;
    };
    // In the first case the words take 1.0 + 0.5 s and the 4.5 s gap is added, 6.0; with a gap of
    // 5.0 only the 1.5 s of words remain. Segments without timed words count by their own span,
    // and overlaps count once: 1 to 2 and 1.5 to 3 make 2.0. The last case cuts -2 to 20 down to 0
    // to 10.
    const std::vector<Case> cases = {
        {"a 4.5 s gap counts in full",
         {{0, 10, 0.1, "one two", {{"one", 1.0, 2.0}, {"two", 6.5, 7.0}}}},
         6.0},
        {"a 5.0 s gap counts nothing",
         {{0, 10, 0.1, "one two", {{"one", 1.0, 2.0}, {"two", 7.0, 7.5}}}},
         1.5},
        {"no_speech_prob 0.6 is kept", {{1, 3, 0.6, "hello", {{"hello", 1.0, 3.0}}}}, 2.0},
        {"no_speech_prob 0.61 is skipped with its words",
         {{1, 3, 0.61, "hello", {{"hello", 1.0, 3.0}}}, {4, 5, 0.1, "there", {}}},
         1.0},
        {"timed fillers give nothing", {{0, 4, 0.1, "um uh", {{"um", 0.5, 1.0}, {"uh", 2.0, 3.0}}}}, 0},
        {"segments without timed words", {{1, 2, 0.1, "word", {}}, {1.5, 3, 0.1, "more", {}}}, 2.0},
        {"a filler or hallucinated segment", {{1, 2, 0.1, "эм", {}}, {3, 4, 0.1, "thank you.", {}}}, 0},
        {"clamped to the duration", {{0, 20, 0.1, "long", {{"long", -2, 20}}}}, 10},
    };
    for (const auto& [name, segments, seconds] : cases) {
        EXPECT_DOUBLE_EQ(spoken(answer(segments)), seconds) << name;
    }
}

TEST(SpeechMarksTest, WithoutUsableSegmentsTheAudioOrTheDurationDecides) {
    EXPECT_EQ(spoken(std::nullopt), 10);
    EXPECT_EQ(spoken(R"({"text":"hi"})"), 10);
    EXPECT_EQ(spoken(answer({})), 10) << "no segment at all";
    // A segment that starts and ends at 2 counts as no segment, so the duration is used. Segments
    // holding only fillers differ: they give 0, as the cases above show.
    EXPECT_EQ(spoken(answer({{2, 2, 0.1, "", {}}})), 10) << "no segment had a length";
    EXPECT_EQ(spoken(answer({{1, 2, 0.1, "hello", {}}}), 0), 0);
    // One second of silence is 16000 samples of two bytes, 32000 bytes. With a loud second and
    // another silent one the data is 96000 bytes, the size given to wavHeader below.
    std::string speech = std::string(32000, '\0');
    for (int sample = 0; sample < 16000; ++sample) {
        const std::int16_t level = sample % 2 ? 10000 : -10000;
        speech.append(reinterpret_cast<const char*>(&level), 2);
    }
    speech += std::string(32000, '\0');
    EXPECT_NEAR(spoken(std::nullopt, 10, *wavHeader(96000) + speech), 1.0, 0.03) << "the voiced second";
    // Silent audio gives no voiced stretch to measure, so the result falls back to the given 10 s,
    // though the audio lasts one second.
    EXPECT_EQ(spoken(std::nullopt, 10, *wavHeader(32000) + std::string(32000, '\0')), 10)
        << "no voiced stretch in the audio";
}

TEST(SpeechMarksTest, OnlyARefusedOrLostConnectionMeansTheServerIsGone) {
    using Code = Http::Error::Code;
    EXPECT_TRUE(isServerGoneError(Http::Error{Code::connectionRefused, ""}));
    EXPECT_TRUE(isServerGoneError(Http::Error{Code::connectionLost, ""}));
    // A timeout doesn't show that the server is gone, and nullopt is a request without an error;
    // neither may count as a lost server.
    EXPECT_FALSE(isServerGoneError(Http::Error{Code::timedOut, ""}));
    EXPECT_FALSE(isServerGoneError(std::nullopt));
}

} // namespace
} // namespace marlet
