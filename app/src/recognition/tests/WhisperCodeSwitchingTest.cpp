/*
 * Follows a recording that switches between Arabic and English from its first answer to the
 * repaired one, with WAV bytes, square-wave audio and JSON answers built in memory. A plan cuts
 * the audio into crops at its pauses, each crop's own answer becomes evidence on the recording's
 * timeline, and the repair replaces stretches that the first pass wrote in the wrong script. Each
 * stage is strict: doubtful input gives no plan or no evidence, and the repair then returns the
 * first answer unchanged. The last fixture runs the whole path with captured requests and a
 * stepped clock.
 */
#include "recognition/WhisperCodeSwitching.hpp"

#include "dictation/WavHeader.hpp"
#include "recognition/WhisperCodeSwitchingRecovery.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/LittleEndianBytes.hpp"

#include <gmock/gmock.h>
#include <limits>

namespace marlet {
namespace {

namespace CS = WhisperCodeSwitching;
using WhisperCodeSwitchingTest = testing::AppTest;

using testing::le16;
using testing::le32;

// A RIFF chunk is an id, the body's length in little-endian bytes and the body. An odd body is
// padded to an even length, but the stated length leaves the pad out: "abcde" says 5 and takes 8 +
// 6 = 14 bytes.
std::string chunk(std::string_view id, std::string_view body) {
    std::string out = std::string(id) + le32(static_cast<std::uint32_t>(body.size())) + std::string(body);
    return body.size() % 2 ? out + '\0' : out;
}

// The defaults are the format that the reader accepts, 16-bit mono PCM at 16 kHz. Byte rate and
// block size follow from the arguments (32000 and 2 for the defaults), so a stereo or 44.1 kHz
// header is consistent in itself and is refused for its format alone.
std::string fmt(std::uint16_t channels = 1, std::uint32_t rate = 16000) {
    return chunk("fmt ", le16(1) + le16(channels) + le32(rate) + le32(rate * 2 * channels) +
                             le16(2 * channels) + le16(16));
}

// The RIFF size counts the letters WAVE and the chunks but not the first eight bytes, hence the +
// 4. sizeSkew makes the header lie about the size while the rest of the bytes stay the same.
std::string riff(const std::string& chunks, int sizeSkew = 0) {
    return "RIFF" + le32(static_cast<std::uint32_t>(chunks.size() + 4 + sizeSkew)) + "WAVE" + chunks;
}

TEST_F(WhisperCodeSwitchingTest, OnlyAWellFormedCaptureFileGivesItsPCM) {
    const std::string pcm = "\x01\x02\x03\x04";
    struct Case {
        std::string name, wav;
        bool read;
    };
    // The skewed file holds the same chunks as the padded one that passes, so the size field alone
    // makes the difference. The 3-byte data chunk is padded correctly but ends in half a sample.
    // The trailing "xyz" is counted in the RIFF size, yet is too short to be a chunk header.
    for (const auto& c : std::vector<Case>{
             {"plain", riff(fmt() + chunk("data", pcm)), true},
             {"odd LIST with pad", riff(fmt() + chunk("LIST", "abcde") + chunk("data", pcm)), true},
             {"RIFF size one too large", riff(fmt() + chunk("LIST", "abcde") + chunk("data", pcm), 1), false},
             {"two data", riff(fmt() + chunk("data", pcm) + chunk("data", pcm)), false},
             {"data of 3 bytes", riff(fmt() + chunk("data", "abc")), false},
             {"stereo", riff(fmt(2) + chunk("data", pcm)), false},
             {"44.1 kHz", riff(fmt(1, 44100) + chunk("data", pcm)), false},
             {"data before fmt", riff(chunk("data", pcm) + fmt()), false},
             {"two fmt", riff(fmt() + fmt() + chunk("data", pcm)), false},
             {"no data", riff(fmt()), false},
             {"trailing bytes", riff(fmt() + chunk("data", pcm) + "xyz"), false},
             {"not RIFF", "RIFX" + riff(fmt() + chunk("data", pcm)).substr(4), false}}) {
        auto read = CS::pcmFromWAV(c.wav);
        EXPECT_EQ(read.has_value(), c.read) << c.name;
        if (read) {
            EXPECT_EQ(*read, pcm) << c.name;
        }
    }
}

TEST_F(WhisperCodeSwitchingTest, ACropIsWrittenOnlyFromItsOwnSource) {
    // The source is 48000 samples, or 3 s. The crop takes samples 16000 up to, but not including,
    // 40000: 24000 samples are 48000 bytes, 48044 with the 44-byte header, and the RIFF size
    // leaves out the first 8, which gives 48036.
    auto source = std::make_shared<const std::string>(std::string(2 * 48000, '\0'));
    CS::Crop crop{0, 16000, 40000, source};
    auto wav = CS::cropWAV(*source, crop);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->size(), 48044u);
    EXPECT_EQ(wav->substr(4, 4), le32(48036));
    EXPECT_EQ(wav->substr(40, 4), le32(48000));
    // A sample takes two bytes, so sample 16000 starts at byte 32000 of the source.
    EXPECT_EQ(CS::pcmFromWAV(*wav), source->substr(32000, 48000));
    EXPECT_DOUBLE_EQ(crop.endSeconds(), 2.5);
    std::string other = *source;
    // Byte 7 lies well before the crop's first byte at 32000, and the crop is still refused: the
    // whole source has to match, not just the part that is cut out.
    other[7] = 1;
    EXPECT_FALSE(CS::cropWAV(other, crop));
    // This end is one sample past the 48000 that the source has.
    EXPECT_FALSE(CS::cropWAV(*source, CS::Crop{0, 0, 48001, source}));
}

TEST_F(WhisperCodeSwitchingTest, AnswersAreReadStrictly) {
    EXPECT_FALSE(CS::parseAnswer("[1]"));
    // The JSON around the x's takes 8 bytes, so this text is 8,000,001 bytes long and refused,
    // while the next one is exactly 8,000,000 and is read.
    EXPECT_FALSE(CS::parseAnswer("{\"a\":\"" + std::string(8'000'000 - 7, 'x') + "\"}"));
    EXPECT_TRUE(CS::parseAnswer("{\"a\":\"" + std::string(8'000'000 - 8, 'x') + "\"}"));
    auto answer = *CS::parseAnswer(R"({"duration": 3, "s": "3.0", "b": true, "n": null, "x": 2.5})");
    EXPECT_EQ(CS::number(answer, "duration"), 3.0);
    EXPECT_EQ(CS::number(answer, "x"), 2.5);
    // A number in quotes, a boolean, a null and an absent key all read as no number. An integer
    // such as the duration above is still accepted as a double.
    for (auto key : {"s", "b", "n", "missing"}) {
        EXPECT_FALSE(CS::number(answer, key)) << key;
    }
    // Names and codes match in lower case, and a value that is not a string gives no language
    // instead of an exception.
    for (const auto& [language, normalized] :
         std::vector<std::pair<platform::Json, std::optional<std::string>>>{{"arabic", "ar"},
                                                                            {"ar", "ar"},
                                                                            {"english", "en"},
                                                                            {"Arabic", std::nullopt},
                                                                            {5, std::nullopt}}) {
        EXPECT_EQ(CS::normalizedLanguage(language), normalized) << language;
    }
    // The segments' texts put end to end must make the whole text. A newline at the very end is
    // forgiven, but a comma in between or a full stop at the end is not, and an answer without a
    // text fails.
    for (const auto& [json, holds] : std::vector<std::pair<std::string, bool>>{
             {R"({"text": " Hello world how", "segments": [{"text": " Hello world"}, {"text": " how"}]})",
              true},
             {R"({"text": " Hello world, how\n", "segments": [{"text": " Hello world"}, {"text": " how"}]})",
              false},
             {R"({"text": " Hello world how\n", "segments": [{"text": " Hello world"}, {"text": " how"}]})",
              true},
             {R"({"text": " Hello world how.", "segments": [{"text": " Hello world"}, {"text": " how"}]})",
              false},
             {R"({"text": " a", "segments": [{"text": ""}]})", false},
             {R"({"segments": [{"text": " a"}]})", false}}) {
        EXPECT_EQ(CS::separatorRuleHolds(*CS::parseAnswer(json)), holds) << json;
    }
}

} // namespace
} // namespace marlet

namespace marlet {
namespace {

// Sound is a square wave well above the quiet floor; quiet is silence.
std::vector<std::int16_t> audio(std::initializer_list<std::pair<bool, double>> parts) {
    std::vector<std::int16_t> samples;
    for (auto [sound, seconds] : parts) {
        // Rounded, not cut off: 2559.0 / 16000 s must give 2559 samples even if the product falls
        // just short of it, because a test below relies on a pause that is one sample too short.
        auto n = static_cast<std::size_t>(std::lround(seconds * 16000));
        for (std::size_t i = 0; i < n; ++i) {
            samples.push_back(sound ? static_cast<std::int16_t>(i % 2 ? 3000 : -3000) : 0);
        }
    }
    return samples;
}

std::string pcmOf(const std::vector<std::int16_t>& samples) {
    std::string pcm;
    for (auto s : samples) {
        // Low byte first, as in a WAV file. A negative sample keeps its two's complement bits:
        // -3000 is 0xF448 and becomes the bytes 48 F4.
        pcm += static_cast<char>(s & 0xFF);
        pcm += static_cast<char>((s >> 8) & 0xFF);
    }
    return pcm;
}

// The recording is 67200 samples long, which is the 4.2 s that the answer gives as its duration
// and as the end of its last segment. This pair can be planned, and the tests change parts of it
// to see what stops that.
class CodeSwitchingPlanTest : public testing::AppTest {
protected:
    // 2 s of sound, 0.2 s of quiet, 2 s of sound, and an Arabic and English answer for it.
    const std::string pcm = pcmOf(audio({{true, 2}, {false, 0.2}, {true, 2}}));
    platform::Json answer = {
        {"task", "transcribe"},
        {"language", "arabic"},
        {"detected_language", "ar"},
        {"duration", 4.2},
        {"text", " مرحبا hello"},
        {"segments", platform::Json::array({{{"text", " مرحبا"}, {"start", 0}, {"end", 2}},
                                            {{"text", " hello"}, {"start", 2.2}, {"end", 4.2}}})}};

    // The answer goes in as text because plan() takes the raw answer and keeps it in the plan. A
    // null audioBytes stands for the fixture's own recording.
    std::optional<CS::Plan> planFor(const platform::Json& json,
                                    std::optional<std::string> language = std::nullopt,
                                    const std::string* audioBytes = nullptr) const {
        return CS::plan(platform::dumpJson(json), audioBytes ? *audioBytes : pcm, language,
                        CS::Configuration());
    }
};

TEST_F(CodeSwitchingPlanTest, AMixedAutomaticAnswerIsCutAtItsPause) {
    auto planned = planFor(answer);
    ASSERT_TRUE(planned);
    ASSERT_EQ(planned->crops.size(), 2u);
    EXPECT_EQ(planned->crops[0].startSample, 0);
    // The pause covers samples 32000 to 35200 and is cut in its middle, at 33600. The second crop
    // ends with the recording, at 4.2 * 16000 = 67200.
    EXPECT_EQ(planned->crops[0].endSample, 32000 + 1600);
    EXPECT_EQ(planned->crops[1].endSample, 67200);
    EXPECT_EQ(planned->crops[1].segmentIndex, 1);
    // The plan keeps the exact bytes of the answer it was made from, and repair() changes nothing
    // when it is given a different text.
    EXPECT_EQ(planned->original, platform::dumpJson(answer));
    EXPECT_TRUE(planFor(answer, "auto"));

    // A pause of faint noise under the quiet floor is a pause too.
    auto samples = audio({{true, 2}, {false, 0.2}, {true, 2}});
    // Overwrites just the 3200 samples of the pause, with an amplitude of 200 against the 3000 of
    // sound. The cut must not move.
    for (std::size_t i = 32000; i < 32000 + 3200; ++i) {
        samples[i] = static_cast<std::int16_t>(i % 2 ? 200 : -200);
    }
    const std::string noisy = pcmOf(samples);
    auto again = planFor(answer, std::nullopt, &noisy);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->crops.size(), 2u);
    EXPECT_EQ(again->crops[0].endSample, 32000 + 1600);
}

TEST_F(CodeSwitchingPlanTest, EveryCheckCanRefuseAPlan) {
    struct Case {
        std::string name;
        std::function<void(platform::Json&)> change;
        bool planned;
    };
    // Changes the text and the segment together, because the separator rule would refuse a
    // mismatch. With a single script left, the words show no switch, and the plan depends on the
    // language probabilities.
    auto monolingual = [](platform::Json& a) {
        a["text"] = " مرحبا مرحبا";
        a["segments"][1]["text"] = " مرحبا";
    };
    // Several cases come in pairs around a limit: an alternative at 0.001 is likely enough and one
    // at 0.0009 is not, and a duration may be 0.04 s off the audio's 4.2 s but not 0.06 s. One
    // impossible probability spoils the whole set, even when it belongs to a third language.
    for (const auto& c : std::vector<Case>{
             {"en with ar", [](auto& a) { a["language"] = "en"; }, false},
             {"Arabic with a capital", [](auto& a) { a["language"] = "Arabic"; }, false},
             {"not transcribe", [](auto& a) { a["task"] = "translate"; }, false},
             {"one script, likely alternative",
              [&](auto& a) {
                  monolingual(a);
                  a["language_probabilities"] = {{"ar", 0.98}, {"en", 0.001}};
              },
              true},
             {"one script, unlikely alternative",
              [&](auto& a) {
                  monolingual(a);
                  a["language_probabilities"] = {{"ar", 0.98}, {"en", 0.0009}};
              },
              false},
             {"one script, probability as text",
              [&](auto& a) {
                  monolingual(a);
                  a["language_probabilities"] = {{"ar", 0.98}, {"en", "0.5"}};
              },
              false},
             {"one script, a probability above 1",
              [&](auto& a) {
                  monolingual(a);
                  a["language_probabilities"] = {{"ar", 0.98}, {"en", 0.5}, {"fr", 1.2}};
              },
              false},
             {"duration 0.04 s long", [](auto& a) { a["duration"] = 4.24; }, true},
             {"duration 0.06 s long", [](auto& a) { a["duration"] = 4.26; }, false},
             {"duration as text", [](auto& a) { a["duration"] = "4.2"; }, false},
             {"segment ends 0.05 s late", [](auto& a) { a["segments"][1]["end"] = 4.25; }, true},
             {"segment ends 0.06 s late", [](auto& a) { a["segments"][1]["end"] = 4.26; }, false},
             {"equal starts", [](auto& a) { a["segments"][1]["start"] = 0; }, true},
             {"start before the previous",
              [](auto& a) {
                  a["segments"][0]["start"] = 1;
                  a["segments"][1]["start"] = 0.5;
              },
              false},
             {"no segments", [](auto& a) { a["segments"] = platform::Json::array(); }, false},
             {"comma between segments", [](auto& a) { a["text"] = " مرحبا, hello"; }, false},
         }) {
        // A fresh copy for each case keeps the changes from adding up.
        platform::Json changed = answer;
        c.change(changed);
        EXPECT_EQ(planFor(changed).has_value(), c.planned) << c.name;
    }
    // Automatic detection is spelled "auto" in lower case. A recording whose language was set, as
    // to "ar" here, is not planned.
    EXPECT_FALSE(planFor(answer, "Auto"));
    EXPECT_FALSE(planFor(answer, "ar"));
    platform::Json many = answer;
    many["segments"] = platform::Json::array();
    std::string text;
    // The text holds both scripts and the segments still add up to it, so that the number of
    // segments is what stands in the way of a plan.
    for (int i = 0; i < 513; ++i) {
        many["segments"].push_back({{"text", " a"}, {"start", 0}, {"end", 1}});
        text += " a";
    }
    many["text"] = text + " مرحبا";
    many["segments"].back()["text"] = " a مرحبا";
    EXPECT_FALSE(planFor(many));
    // As long as the real recording but silent throughout, so there is no pause between two sounds
    // to cut at.
    const std::string zeros(pcm.size(), '\0');
    EXPECT_FALSE(planFor(answer, std::nullopt, &zeros));
}

TEST_F(CodeSwitchingPlanTest, CutsFallAtTheLongestPausesBetweenCropsOfAllowedLength) {
    const CS::Configuration defaults;
    // The pause is long enough, but a cut in its middle would leave two crops of 1.1 s, which is
    // too short.
    EXPECT_FALSE(CS::cutPoints(audio({{true, 1}, {false, 0.2}, {true, 1}}), defaults));
    // A pause of 2559 samples is one too few, and 2560, or 0.16 s, is enough. The cut then falls
    // 1280 samples into the pause, and the result also lists the start, 0, and the end, 66560.
    EXPECT_FALSE(CS::cutPoints(audio({{true, 2}, {false, 2559.0 / 16000}, {true, 2}}), defaults));
    EXPECT_EQ(CS::cutPoints(audio({{true, 2}, {false, 0.16}, {true, 2}}), defaults),
              (std::vector<std::int64_t>{0, 32000 + 1280, 32000 + 2560 + 32000}));
    EXPECT_FALSE(CS::cutPoints(audio({{false, 1}, {true, 2}, {false, 1}}), defaults)); // edges never cut

    // 13 pieces of 10 s; the shortest pause goes first, the leftmost among equals after it.
    std::vector<std::pair<bool, double>> parts;
    const double pauses[] = {0.5, 0.5, 0.5, 0.3, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 13; ++i) {
        // Half of a 0.5 s pause counts towards the piece on each side of it, so the outer pieces
        // sound for 9.75 s and the inner ones for 9.5 s. That puts the first three possible cuts
        // at 10, 20 and 30 s.
        auto piece = audio({{true, 10 - (i == 0 || i == 12 ? 0.25 : 0.5)}});
        samples.insert(samples.end(), piece.begin(), piece.end());
        if (i < 12) {
            auto pause = audio({{false, pauses[i]}});
            samples.insert(samples.end(), pause.begin(), pause.end());
        }
    }
    // Twelve pauses would make 13 crops. Without the cut in the shortest one, the pieces on both
    // sides of it join into a crop from 30 to 49.8 s.
    auto cuts = CS::cutPoints(samples, defaults);
    ASSERT_TRUE(cuts);
    EXPECT_EQ(cuts->size(), 13u); // 12 crops: the cut in the 0.3 s pause is gone
    // The 0.3 s pause runs from 39.75 to 40.05 s, so its cut would be at 39.9 s, inside this
    // window. The neighbouring cuts at 30 and 49.8 s lie outside it.
    EXPECT_EQ(
        std::ranges::count_if(*cuts, [&](std::int64_t c) { return c > 39 * 16000 && c < 40 * 16000 + 8000; }),
        0);
    CS::Configuration bad;
    bad.maximumSegments = 25;
    EXPECT_FALSE(bad.isValid());
    // An accented Latin letter still counts as "en", and a letter of a third script as "other".
    // Digits and the tatweel 0x0640, which only stretches a word, say nothing about the script.
    EXPECT_EQ(CS::scriptClass(U'م'), "ar");
    EXPECT_EQ(CS::scriptClass(0x0640), std::nullopt);
    EXPECT_EQ(CS::scriptClass(U'é'), "en");
    EXPECT_EQ(CS::scriptClass(U'ж'), "other");
    EXPECT_EQ(CS::scriptClass(U'5'), std::nullopt);
    EXPECT_EQ(CS::scriptClass(0xFEFC), "ar");    // the last Arabic presentation form
    EXPECT_EQ(CS::scriptClass(0xFF21), "other"); // a fullwidth Latin letter just past them
}

TEST_F(CodeSwitchingPlanTest, AProbabilityFloorIsZeroOrANormalNumberUpToOne) {
    // NaN needs its own case because it compares false with both bounds, so a test for "below 0 or
    // above 1" would let it through. The smallest denormal lies between 0 and 1 and is refused all
    // the same.
    for (const auto& [floor, valid] :
         std::vector<std::pair<double, bool>>{{0, true},
                                              {1, true},
                                              {0.35, true},
                                              {1.5, false},
                                              {-0.1, false},
                                              {std::numeric_limits<double>::denorm_min(), false},
                                              {std::numeric_limits<double>::quiet_NaN(), false}}) {
        // Each floor is set in a fresh configuration while the other keeps its default, so a check
        // that is missing for one of them cannot hide behind the other.
        CS::Configuration language;
        language.minimumLanguageProbability = floor;
        EXPECT_EQ(language.isValid(), valid) << floor;
        CS::Configuration alternative;
        alternative.minimumGlobalAlternativeProbability = floor;
        EXPECT_EQ(alternative.isValid(), valid) << floor;
    }
}

} // namespace
} // namespace marlet

namespace marlet {
namespace {

// The answer counts time from the crop's own start, so a time in it must grow by 1 s to fit the
// recording. As it stands the answer is accepted, and the tests below spoil it in one respect
// after another.
class CropEvidenceTest : public testing::AppTest {
protected:
    // A 3 s crop that starts 1 s into a 5 s recording.
    const CS::Crop crop{1, 16000, 64000, std::make_shared<const std::string>(160000, '\0')};
    platform::Json answer = {
        {"task", "transcribe"},
        {"language", "english"},
        {"detected_language", "en"},
        {"detected_language_probability", 0.99},
        {"duration", 3.0},
        {"text", " Hello world"},
        {"segments",
         platform::Json::array(
             {{{"id", 0},
               {"text", " Hello world"},
               {"start", 0.0},
               {"end", 1.5},
               {"no_speech_prob", 0.1},
               {"words",
                platform::Json::array(
                    {{{"word", " Hello"}, {"start", 0.1}, {"end", 0.6}, {"probability", 0.9}, {"t_dtw", 5}},
                     {{"word", " world"}, {"start", 0.7}, {"end", 1.2}, {"probability", 0.8}}})}}})}};

    std::optional<CS::Evidence> evidence(const platform::Json& json) const {
        return CS::parseVerboseJSON(platform::dumpJson(json), crop, CS::Configuration());
    }
};

TEST_F(CropEvidenceTest, AConfidentAnswerMovesOntoTheRecordingsTimeline) {
    auto found = evidence(answer);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->language, "en");
    EXPECT_EQ(found->probability, 0.99);
    ASSERT_EQ(found->lexicalIntervals.size(), 2u);
    EXPECT_DOUBLE_EQ(found->lexicalIntervals[0].start, 1.1);
    EXPECT_DOUBLE_EQ(found->lexicalIntervals[1].end, 2.2);
    EXPECT_EQ(found->lexicalIntervals[1].text, " world");
    const auto& segment = found->segments[0];
    // The segment takes its bounds from its first and last word, not from its own times: shifted
    // by 1 s, its 0.0 and 1.5 would have become 1.0 and 2.5.
    EXPECT_DOUBLE_EQ(segment["start"].get<double>(), 1.1);
    EXPECT_DOUBLE_EQ(segment["end"].get<double>(), 2.2);
    // The field is dropped rather than carried over with a time that no longer fits.
    EXPECT_FALSE(segment["words"][0].contains("t_dtw"));
    EXPECT_EQ(segment["id"], 0);
}

TEST_F(CropEvidenceTest, AnyDoubtfulPartLeavesNoEvidence) {
    struct Case {
        std::string name;
        std::function<void(platform::Json&)> change;
    };
    // The return type is spelled out because a plain lambda would return a copy, and the changes
    // made through it would be lost.
    auto words = [](platform::Json& a) -> platform::Json& { return a["segments"][0]["words"]; };
    for (const auto& c : std::vector<Case>{
             {"unsure of its language", [](auto& a) { a["detected_language_probability"] = 0.94; }},
             {"languages disagree", [](auto& a) { a["detected_language"] = "ar"; }},
             {"duration off by 0.06 s", [](auto& a) { a["duration"] = 3.06; }},
             {"a Cyrillic letter",
              [](auto& a) {
                  // The о in this "wоrld" is Cyrillic and looks just like the Latin letter.
                  // Retyped in Latin, the case would be the unchanged answer, which is accepted.
                  a["text"] = " Hello wоrld";
                  a["segments"][0]["text"] = " Hello wоrld";
              }},
             {"a word below the floor", [&](auto& a) { words(a)[1]["probability"] = 0.04; }},
             {"a weak mean",
              [&](auto& a) {
                  // Neither word is as low as the 0.04 of the case before, but their mean of 0.3
                  // is too weak.
                  words(a)[0]["probability"] = 0.3;
                  words(a)[1]["probability"] = 0.3;
              }},
             {"too short a span",
              [&](auto& a) {
                  // The words keep their order and do not overlap; what is wrong is that together
                  // they span just 0.3 s, from 0.1 to 0.4 s.
                  words(a)[0]["start"] = 0.1, words(a)[0]["end"] = 0.2;
                  words(a)[1]["start"] = 0.3, words(a)[1]["end"] = 0.4;
              }},
             {"a word before the previous ended", [&](auto& a) { words(a)[1]["start"] = 0.59; }},
             {"words that do not make the text", [&](auto& a) { words(a)[1]["word"] = " there"; }},
             {"no words", [&](auto& a) { words(a) = platform::Json::array(); }},
             {"likely not speech", [](auto& a) { a["segments"][0]["no_speech_prob"] = 0.61; }},
             {"a segment past the crop", [](auto& a) { a["segments"][0]["end"] = 3.06; }},
         }) {
        platform::Json changed = answer;
        c.change(changed);
        EXPECT_FALSE(evidence(changed)) << c.name;
    }
    // One sample is 0.0000625 s. The refused case above starts its second word 0.01 s early, which
    // is 160 samples.
    platform::Json early = answer;
    words(early)[1]["start"] = 0.6 - 1.0 / 16000; // one sample of overlap is allowed
    EXPECT_TRUE(evidence(early));
}

TEST_F(CropEvidenceTest, LatinTokensAndTheProtectedOnes) {
    // A token starts at a Latin letter and may go on with digits, so "GPT4" stays whole while "4x"
    // gives "x". Case is kept, so "Open" and "open" are counted apart, and a combining accent
    // stays with its letter.
    EXPECT_EQ(CS::latinTokens("Open GPT4 and gpt, open мир 4x e\u0301 open"),
              (std::map<std::string, int>{
                  {"Open", 1}, {"GPT4", 1}, {"and", 1}, {"gpt", 1}, {"open", 2}, {"x", 1}, {"e\u0301", 1}}));
    // Protected are words with a digit, words all in capitals, and the parts of a mail address or
    // link. "Send" has just a capital at its start, and the lone "A" is too short to count as an
    // abbreviation.
    EXPECT_EQ(CS::protectedTokens("Send GPT4 to bob@mail.com via https://x.io and NASA, A b"),
              (std::set<std::string>{"GPT4", "NASA", "bob", "com", "https", "io", "mail", "x"}));
}

} // namespace
} // namespace marlet

namespace marlet {
namespace {

// Times are seconds from the start of the audio that the answer is about: the recording for a
// first pass, the crop for a crop's answer.
platform::Json word(const std::string& text, double start, double end, double probability = 0.9) {
    return {{"word", text}, {"start", start}, {"end", end}, {"probability", probability}};
}

platform::Json segment(int id, const std::string& text, double start, double end, platform::Json words) {
    return {{"id", id},   {"text", text},          {"start", start},
            {"end", end}, {"no_speech_prob", 0.1}, {"words", std::move(words)}};
}

// The duration fits either crop, since the 4.2 s recording is cut at 2.1 s. The segment's bounds
// come from the first and last word, so words must not be empty.
platform::Json cropAnswer(const std::string& language, const std::string& text, platform::Json words) {
    return {{"task", "transcribe"},
            {"language", language},
            {"detected_language", language},
            {"detected_language_probability", 0.98},
            {"duration", 2.1},
            {"text", text},
            {"segments", platform::Json::array({segment(0, text, words.front()["start"].get<double>(),
                                                        words.back()["end"].get<double>(), words)})}};
}

// Arabic, a pause, then English that the first pass wrote in Arabic letters.
class CodeSwitchingRepairTest : public testing::AppTest {
protected:
    const std::string pcm = pcmOf(audio({{true, 2}, {false, 0.2}, {true, 2}}));
    // The text is in Arabic letters throughout, so it is the 0.1 for English that lets this answer
    // be planned at all.
    const std::string first = platform::dumpJson(
        {{"task", "transcribe"},
         {"language", "ar"},
         {"detected_language", "ar"},
         {"language_probabilities", {{"ar", 0.9}, {"en", 0.1}}},
         {"duration", 4.2},
         {"text", " مرحبا بكم هلو وورلد"},
         {"segments",
          platform::Json::array(
              {segment(0, " مرحبا بكم", 0, 2,
                       platform::Json::array({word(" مرحبا", 0.1, 0.8), word(" بكم", 0.9, 1.5)})),
               segment(1, " هلو وورلد", 2.2, 4,
                       platform::Json::array({word(" هلو", 2.3, 2.8), word(" وورلد", 2.9, 3.6)}))})}});
    const std::string arabicCrop = platform::dumpJson(cropAnswer(
        "ar", " مرحبا بكم", platform::Json::array({word(" مرحبا", 0.1, 0.8), word(" بكم", 0.9, 1.5)})));
    // These times count from the cut at 2.1 s: " hello" at 0.2 s is at 2.3 s in the recording,
    // where the first pass has its word too.
    const std::string englishCrop = platform::dumpJson(cropAnswer(
        "en", " hello world", platform::Json::array({word(" hello", 0.2, 0.7), word(" world", 0.8, 1.5)})));
    // Must stay below pcm and first, because members are initialised in the order of their
    // declaration. value() throws if there is no plan, which fails the test before its body runs.
    const CS::Plan planned = CS::plan(first, pcm, std::nullopt, CS::Configuration()).value();
};

TEST_F(CodeSwitchingRepairTest, TheStretchInTheWrongScriptIsReplacedByItsCrop) {
    // The first crop hears the same Arabic words as the first pass, so that segment stays. The
    // second crop hears English where the first pass has Arabic letters, so its segment is
    // replaced.
    auto repaired = platform::parseJson(CS::repair(first, planned, {arabicCrop, englishCrop})).value();
    EXPECT_EQ(repaired["text"], " مرحبا بكم hello world");
    ASSERT_EQ(repaired["segments"].size(), 2u);
    EXPECT_EQ(repaired["segments"][0], platform::parseJson(first).value()["segments"][0]); // kept as it was
    const auto& inserted = repaired["segments"][1];
    EXPECT_EQ(inserted["id"], 2); // 0 and 1 are taken
    EXPECT_EQ(inserted["marlet_code_switching"]["language"], "en");
    EXPECT_DOUBLE_EQ(inserted["marlet_code_switching"]["crop_start"].get<double>(), 2.1);
    EXPECT_DOUBLE_EQ(inserted["words"][0]["start"].get<double>(), 2.3);
    EXPECT_EQ(repaired["marlet_code_switching_languages"], platform::Json::array({"ar", "en"}));
    EXPECT_EQ(repaired["marlet_code_switching_crops"].size(), 2u);
    EXPECT_EQ(repaired["language"], "ar"); // the first pass still describes itself
}

// A first answer over the fixture's recording with these two segments.
std::string firstAnswerOf(const std::string& text, platform::Json first, platform::Json second) {
    return platform::dumpJson({{"task", "transcribe"},
                               {"language", "ar"},
                               {"detected_language", "ar"},
                               {"language_probabilities", {{"ar", 0.9}, {"en", 0.1}}},
                               {"duration", 4.2},
                               {"text", text},
                               {"segments", platform::Json::array({std::move(first), std::move(second)})}});
}

// The first pass wrote both halves in Latin letters; the first crop hears Arabic, so it is the crop to
// repair, unless the first pass's timing says that its words cannot be placed in it.
TEST_F(CodeSwitchingRepairTest, OnlyCropsWhoseFirstPassWordsCanBePlacedAreRepaired) {
    using platform::Json;
    struct Case {
        std::string what;
        Json firstWords;
        Json secondWords;
        bool repaired;
    };
    // The cut is at 2.1 s, so these words fall in the first crop and the next ones in the second.
    const Json wellTimed = Json::array({word(" hello", 0.1, 0.8), word(" world", 0.9, 1.5)});
    const Json secondWellTimed = Json::array({word(" hello", 2.3, 2.8), word(" world", 2.9, 3.6)});
    // A word at -1 s belongs to no crop, and the repair is given up. In the last case " world"
    // sits exactly at 2.1 s, so the disorder is in the second crop's words and the first crop can
    // still be repaired.
    const Case cases[] = {
        {"well timed", wellTimed, secondWellTimed, true},
        {"a word timed before the recording",
         Json::array({word(" hello", -1, -0.5), word(" world", 0.9, 1.5)}), secondWellTimed, false},
        // The cut itself belongs to the crop after it.
        {"a word out of order at the cut", wellTimed,
         Json::array({word(" hello", 2.3, 2.8), word(" world", 2.1, 2.1)}), true},
    };
    for (const auto& c : cases) {
        const std::string answer =
            firstAnswerOf(" hello world hello world", segment(0, " hello world", 0, 2, c.firstWords),
                          segment(1, " hello world", 2.2, 4, c.secondWords));
        const auto planned = CS::plan(answer, pcm, std::nullopt, CS::Configuration());
        ASSERT_TRUE(planned) << c.what;
        ASSERT_EQ(planned->crops.size(), 2u) << c.what;
        // A repair that is given up returns the answer byte for byte, so any difference means that
        // something was replaced.
        EXPECT_EQ(CS::repair(answer, *planned, {arabicCrop, englishCrop}) != answer, c.repaired) << c.what;
    }
}

// Speech the first pass left out counts only before or after its words, beyond the tolerance.
TEST_F(CodeSwitchingRepairTest, SpeechTheFirstPassLeftOutIsARepair) {
    using platform::Json;
    const CS::Configuration configuration;
    struct Case {
        std::string what;
        Json firstWord;
        Json cropWords;
        bool repaired;
    };
    // In the first two cases the extra word ends at 0.9 s, ahead of the first pass's word at 1.2
    // s. In the third it starts exactly one tolerance after that word's end at 0.5 s, which is not
    // yet beyond it.
    const Case cases[] = {
        {"a word left out before the first pass's word", word(" بكم", 1.2, 1.5),
         Json::array({word(" مرحبا", 0.1, 0.9), word(" بكم", 1.2, 1.5)}), true},
        {"a left-out word of just the meaningful letters", word(" بكم", 1.2, 1.5),
         Json::array({word(" سلام", 0.1, 0.9), word(" بكم", 1.2, 1.5)}), true},
        {"a word that starts at the tolerance after it", word(" بكم", 0.1, 0.5),
         Json::array(
             {word(" بكم", 0.1, 0.5), word(" مرحبا", 0.5 + configuration.timestampToleranceSeconds, 1.4)}),
         false},
    };
    for (const auto& c : cases) {
        const double start = c.firstWord["start"].get<double>();
        const double end = c.firstWord["end"].get<double>();
        const std::string answer =
            firstAnswerOf(" بكم hello world", segment(0, " بكم", start, end, Json::array({c.firstWord})),
                          segment(1, " hello world", 2.2, 4,
                                  Json::array({word(" hello", 2.3, 2.8), word(" world", 2.9, 3.6)})));
        // The crop's text is joined from its words, because an answer whose words do not make its
        // text would be refused as evidence.
        std::string cropText;
        for (const auto& w : c.cropWords) {
            cropText += w["word"].get<std::string>();
        }
        const std::string crop = platform::dumpJson(cropAnswer("ar", cropText, c.cropWords));
        const auto planned = CS::plan(answer, pcm, std::nullopt, configuration);
        ASSERT_TRUE(planned) << c.what;
        EXPECT_EQ(CS::repair(answer, *planned, {crop, englishCrop}) != answer, c.repaired) << c.what;
    }
}

TEST_F(CodeSwitchingRepairTest, AnythingLessGivesTheFirstAnswerBack) {
    // An answer for the second crop that is sound in itself but Arabic like the first, so the two
    // crops show no change of language.
    const std::string arabicTwice = platform::dumpJson(cropAnswer(
        "ar", " هلو وورلد", platform::Json::array({word(" هلو", 0.2, 0.7), word(" وورلد", 0.8, 1.5)})));
    for (const auto& [name, answers] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"an empty crop answer", {arabicCrop, ""}},
             {"a missing crop answer", {arabicCrop}},
             {"one language only", {arabicCrop, arabicTwice}},
             {"not JSON", {arabicCrop, "<html>503</html>"}}}) {
        EXPECT_EQ(CS::repair(first, planned, answers), first) << name;
    }
    // The extra space leaves the JSON valid, but the text is no longer the one that the plan was
    // made from. It comes back with the space, even though both crop answers are good.
    EXPECT_EQ(CS::repair(first + " ", planned, {arabicCrop, englishCrop}), first + " ");
}

} // namespace
} // namespace marlet

namespace marlet {
namespace {

namespace Recovery = WhisperCodeSwitchingRecovery;

// Stands in for the network: run() hands over each request with its handler, and the test decides
// when to reply and with what. requests[i] and handlers[i] belong together, while results collects
// what run() reports at its end.
class CodeSwitchingRecoveryTest : public CodeSwitchingRepairTest {
protected:
    const std::string recording = wavHeader(static_cast<std::int64_t>(pcm.size())).value() + pcm;
    std::vector<platform::Http::Request> requests;
    std::vector<std::function<void(Recovery::Reply)>> handlers;
    std::vector<std::string> results;

    void start(std::optional<std::string> language = std::nullopt) {
        Recovery::run(
            first, recording, language, "http://127.0.0.1:4000/inference", Recovery::Timing::standard(),
            [] { return true; },
            [this](platform::Http::Request request, std::function<void(Recovery::Reply)> handler) {
                requests.push_back(std::move(request));
                handlers.push_back(std::move(handler));
            },
            [this](std::string answer) { results.push_back(std::move(answer)); });
    }

    // at() throws if request i was never sent, so a test cannot reply to a crop that was not asked
    // for.
    void answer(std::size_t i, Recovery::Reply reply) { handlers.at(i)(std::move(reply)); }
};

TEST_F(CodeSwitchingRecoveryTest, CropsGoOneAtATimeAndTheRepairComesBack) {
    start();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].url, "http://127.0.0.1:4000/inference");
    // The crops share one budget of 16 s. After 5 s have passed, the second request may take no
    // more than the 11 s that are left.
    EXPECT_LE(requests[0].timeout, 16);
    // The crop is sent with automatic detection, because its language is just what has to be found
    // out.
    EXPECT_THAT(requests[0].body, ::testing::HasSubstr("name=\"language\"\r\n\r\nauto\r\n"));
    EXPECT_THAT(requests[0].headers[0].second,
                ::testing::StartsWith("multipart/form-data; boundary=Boundary-marlet-code-switch-"));
    clock.advance(5);
    answer(0, {arabicCrop, 200, false});
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_LE(requests[1].timeout, 11);
    EXPECT_TRUE(results.empty());
    answer(1, {englishCrop, 200, false});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(platform::parseJson(results[0]).value()["text"], " مرحبا بكم hello world");
    answer(1, {englishCrop, 200, false}); // a stale answer changes nothing
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(CodeSwitchingRecoveryTest, AFailedCropOrTheDeadlineGivesTheFirstAnswer) {
    // A server error, an empty body, a reply with neither body nor status, and a redirect all
    // count as failures. The first one ends the run, so the second crop is never requested.
    for (const auto& reply : std::vector<Recovery::Reply>{
             {"x", 503, false}, {"", 200, false}, {std::nullopt, std::nullopt, true}, {"x", 302, false}}) {
        requests.clear();
        handlers.clear();
        results.clear();
        start();
        answer(0, reply);
        EXPECT_EQ(results, std::vector<std::string>{first});
        EXPECT_EQ(requests.size(), 1u);
    }
    requests.clear();
    handlers.clear();
    results.clear();
    start();
    // The deadline is 16 s after the start. Nothing is reported at 15.9 s, and at 16 s the first
    // answer comes back although its request is still open.
    clock.advance(15.9);
    EXPECT_TRUE(results.empty());
    clock.advance(0.1);
    EXPECT_EQ(results, std::vector<std::string>{first});
    // A good reply after the deadline neither reports a second result nor sends the next crop.
    answer(0, {arabicCrop, 200, false}); // late
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(requests.size(), 1u);

    results.clear();
    requests.clear();
    // With a language set there is no plan, so the first answer is reported before run() returns
    // and no request is sent.
    start("ar");
    EXPECT_EQ(results, std::vector<std::string>{first});
    EXPECT_TRUE(requests.empty());
}

} // namespace
} // namespace marlet
