/*
 * Checks how a recording too long for one pass is cut at quiet places, heard in overlapping
 * windows and put together again as one text. The tests go through the steps in order: times for
 * words, keys for comparing them, the length limit, cuts, windows and merging, and last
 * transcribe() with small functions in place of a recognizer. Throughout, doubtful input gives an
 * empty result rather than a guessed text.
 */
#include "dictation/ParakeetLongAudio.hpp"

#include "ParakeetEncoderLimit.hpp"

#include <cmath>
#include <gmock/gmock.h>
#include <limits>

namespace marlet {
namespace {

using namespace ParakeetLongAudio;
using ::testing::ElementsAre;

// Samples per second, so that a length in seconds times rate is a position in the audio.
constexpr int rate = 16000;

// A recognition whose words are spoken at the given times, joined by single spaces.
struct Spoken {
    std::string text;
    double start;
    double end;
};
Recognition recognized(const std::vector<Spoken>& spoken) {
    // The list of words is present though empty, which differs from a recognition without word
    // times.
    Recognition r{"", std::vector<Word>{}};
    for (const auto& word : spoken) {
        if (!r.text.empty()) {
            r.text += ' ';
        }
        // The range in the text is taken before the word is added. It counts bytes and leaves out
        // the end: "Hello world" gives 0 to 5 and 6 to 11.
        r.words->push_back(
            {word.text, word.start, word.end, r.text.size(), r.text.size() + word.text.size()});
        r.text += word.text;
    }
    return r;
}

// Two windows of one recording at one sample a second: the seam at 100 s, 6 s of context.
const std::vector<Window> twoWindows = {{{0, 100}, {0, 106}}, {{100, 200}, {94, 200}}};

TEST(ParakeetLongAudioTest, TokensTimeTheWordsTheySpell) {
    const auto r = Recognition::fromTokens("Hello world", {"\u2581Hel", "lo", "\u2581world"}, {0.5, 0.7, 1.2},
                                           {0.2, 0.1, 0.4});
    ASSERT_TRUE(r.words);
    ASSERT_EQ(r.words->size(), 2u);
    // Written as a sum because the times are compared exactly, and 0.7 + 0.1 is not the same
    // double as 0.8.
    EXPECT_EQ(r.words->at(0), (Word{"Hello", 0.5, 0.7 + 0.1, 0, 5}));
    EXPECT_EQ(r.words->at(1), (Word{"world", 1.2, 1.2 + 0.4, 6, 11}));

    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> tokens;
        std::vector<double> starts;
        std::vector<double> durations;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto& c : std::vector<Case>{
             {"punctuation the tokens lack",
              "Hello, world",
              {"\u2581Hello", "\u2581world"},
              {0, 1},
              {0.5, 0.5}},
             {"fewer start times", "a b", {"\u2581a", "\u2581b"}, {0}, {0.1, 0.1}},
             {"a negative duration", "a b", {"\u2581a", "\u2581b"}, {0, 1}, {0.1, -0.1}},
             {"a start that is not a number", "a b", {"\u2581a", "\u2581b"}, {0, nan}, {0.1, 0.1}},
             {"starts going back", "a b", {"\u2581a", "\u2581b"}, {1, 0.5}, {0.1, 0.1}},
         }) {
        // Times that do not fit the text cost only the words; the text itself is kept and can
        // still be used for short audio.
        const auto refused = Recognition::fromTokens(c.text, c.tokens, c.starts, c.durations);
        EXPECT_EQ(refused.text, c.text) << c.name;
        EXPECT_FALSE(refused.words) << c.name;
    }
}

TEST(ParakeetLongAudioTest, MatchKeysKeepLettersAndNumbersLowerCased) {
    EXPECT_EQ(matchKey("Hello,"), "hello");
    // Lower case is not limited to ASCII, and a hyphen inside a word is dropped like the quotes
    // around it.
    EXPECT_EQ(matchKey("\u00abПРИВЕТ-2\u00bb"), "привет2");
    // Punctuation alone leaves an empty key.
    EXPECT_EQ(matchKey("\u2014"), "");
}

TEST(ParakeetLongAudioTest, EncoderLimitIsFourHundredSeconds) {
    EXPECT_EQ(ParakeetEncoderLimit::frames(16000, 16000), 13);
    EXPECT_EQ(ParakeetEncoderLimit::frames(0, 16000), 0);
    // Multiplied by 25 this count would no longer fit in 64 bits; the result stays at the largest
    // value instead of wrapping round to a small or negative one.
    EXPECT_EQ(ParakeetEncoderLimit::frames(std::numeric_limits<std::int64_t>::max() / 25 + 1, 16000),
              std::numeric_limits<std::int64_t>::max());
    // 400 s * 16000 samples.
    EXPECT_EQ(ParakeetEncoderLimit::maxSamples(16000), 6400000);
    EXPECT_EQ(ParakeetEncoderLimit::maxSamples(0), 0);
}

TEST(ParakeetLongAudioTest, CutsFallAtTheQuietestFifthOfASecond) {
    // Exactly 400 s still fits in one piece; the next case is a second longer.
    EXPECT_EQ(cores(std::vector<float>(400 * rate), rate)->size(), 1u);

    // Silence everywhere: the probe exactly 160 s on is kept.
    const auto silent = cores(std::vector<float>(401 * rate), rate);
    ASSERT_TRUE(silent);
    // The cut lies in the middle of the quiet fifth of a second, 0.1 s after its start: 160.1 s.
    // The next is 160 s on from there, again plus 0.1 s, so at 320.2 s, and the last piece is 80.8
    // s long.
    const std::int64_t cut = 160 * rate + rate / 10;
    EXPECT_THAT(*silent, ElementsAre(SampleRange{0, cut}, SampleRange{cut, 2 * cut},
                                     SampleRange{2 * cut, 401 * rate}));

    // Noise with one quiet place at 152.3 s.
    std::vector<float> noisy(500 * rate);
    // The values run from 0 to 0.06 over and over, so no stretch is silent until one is made so
    // below.
    for (std::size_t i = 0; i < noisy.size(); ++i) {
        noisy[i] = (i % 7) * 0.01f;
    }
    std::fill(noisy.begin() + 1523 * rate / 10, noisy.begin() + 1525 * rate / 10, 0.0f);
    const auto quiet = cores(noisy, rate);
    ASSERT_TRUE(quiet);
    // Silent from 152.3 to 152.5 s, so the cut is at 152.4 s, sample 2438400.
    EXPECT_EQ(quiet->at(0).upper, 1523 * rate / 10 + rate / 10);
    // Only the first cut is known beforehand, so the number of pieces is given as a range.
    EXPECT_GE(quiet->size(), 3u);
    EXPECT_LE(quiet->size(), 4u);
    // Each piece begins where the last one ended: no sample is lost or taken twice.
    for (std::size_t k = 1; k < quiet->size(); ++k) {
        EXPECT_EQ(quiet->at(k).lower, quiet->at(k - 1).upper);
    }

    // A single value that is not a number is enough to refuse the whole audio. No audio and a rate
    // of 192001 are refused too.
    noisy[1000] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(cores(noisy, rate));
    EXPECT_FALSE(cores({}, rate));
    EXPECT_FALSE(cores(std::vector<float>(10), 192001));
}

TEST(ParakeetLongAudioTest, WindowsWidenTheCoresBySixSeconds) {
    const auto w = windows(std::vector<float>(401 * rate), rate);
    ASSERT_TRUE(w);
    const std::int64_t cut = 160 * rate + rate / 10;
    const std::int64_t context = 6 * rate;
    ASSERT_EQ(w->size(), 3u);
    // The start and the end of the recording have nothing beyond them, so the outer windows are
    // widened on one side only. The middle one runs from 154.1 to 326.2 s.
    EXPECT_EQ(w->at(0).audio, (SampleRange{0, cut + context}));
    EXPECT_EQ(w->at(1).audio, (SampleRange{cut - context, 2 * cut + context}));
    EXPECT_EQ(w->at(2).audio, (SampleRange{2 * cut - context, 401 * rate}));
}

TEST(ParakeetLongAudioTest, SeamsJoinWhereBothWindowsHeardTheSameWords) {
    // Times in the first window count from 0 s and in the second from 94 s, so "hello" at 5 there
    // is the "Hello," at 99 here. The merged text keeps the first window's spelling at the seam.
    const auto before =
        recognized({{"one", 90, 91}, {"two", 95, 96}, {"Hello,", 99, 99.8}, {"world", 101, 102}});
    struct Case {
        const char* name;
        Recognition after; // its times from 94 s
        std::optional<std::string> merged;
    };
    for (const auto& c : std::vector<Case>{
             {"case and punctuation differ",
              recognized({{"hello", 5, 5.8}, {"world", 7, 8}, {"three", 20, 21}}),
              "one two Hello, world three"},
             {"a start 0.8 s off", recognized({{"hello", 5.8, 5.9}, {"world", 7, 8}}), std::nullopt},
             {"another word", recognized({{"yellow", 5, 5.8}, {"world", 7, 8}}), std::nullopt},
             {"a word more", recognized({{"hello", 5, 5.8}, {"world", 7, 8}, {"again", 8.5, 9}}),
              std::nullopt},
             {"nothing heard at the seam", recognized({{"three", 20, 21}}), std::nullopt},
         }) {
        // The rate of 1 makes the sample ranges of twoWindows read as seconds.
        EXPECT_EQ(merge({before, c.after}, twoWindows, 1), c.merged) << c.name;
    }

    // One word on one side, two on the other.
    const auto split = recognized({{"we", 97, 97.5}, {"ice", 99, 99.4}, {"cream", 99.5, 100.2}});
    const auto joined = recognized({{"we", 3, 3.5}, {"icecream", 5, 6.2}, {"now", 12, 13}});
    // Both halves spell "icecream" between 99 and 100.2 s, so they match as a run of letters
    // although the words are divided differently.
    EXPECT_EQ(merge({split, joined}, twoWindows, 1), "we ice cream now");

    // Quiet at the seam: the texts join at the first word after it.
    const auto quietBefore = recognized({{"one", 90, 91}, {"late", 104, 105}});
    const auto quietAfter = recognized({{"late", 10, 11}, {"two", 20, 21}});
    // Both windows heard "late" at 104 s, the second as 94 + 10, and it appears once.
    EXPECT_EQ(merge({quietBefore, quietAfter}, twoWindows, 1), "one late two");
}

TEST(ParakeetLongAudioTest, LongAudioNeedsWordTimingsInEveryWindow) {
    int calls = 0;
    const auto untimed = [&](std::span<const float>) -> std::optional<Recognition> {
        ++calls;
        return Recognition{"text", std::nullopt};
    };
    // One window needs no merging, so its text is returned even without word times.
    EXPECT_EQ(transcribe(std::vector<float>(400 * rate), rate, untimed), "text");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(transcribe(std::vector<float>(401 * rate), rate, untimed));

    const auto lateWord = [](std::span<const float> samples) -> std::optional<Recognition> {
        const double seconds = static_cast<double>(samples.size()) / rate;
        // The word starts where the window's audio ends: in the first window, 166.1 s long, it
        // would last from 166.1 to 166.7 s. Having times is not enough, they must also lie within
        // the audio.
        return recognized({{"late", seconds, seconds + 0.6}});
    };
    EXPECT_FALSE(transcribe(std::vector<float>(401 * rate), rate, lateWord));
}

} // namespace
} // namespace marlet
