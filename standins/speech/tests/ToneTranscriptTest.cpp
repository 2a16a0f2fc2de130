/*
 * Checks how audio is read into phrases, words and timed characters, and how other sample rates
 * are brought to 16 kHz. The helpers encode a text and read a transcript, and most tests crop the
 * encoded audio between the two to move or cut the frame grid. Expected times follow from frame
 * numbers: a frame lasts 0.08 s, or 1280 samples at 16 kHz, and speech begins after two silent
 * lead frames.
 */
#include "tone/ToneTranscript.hpp"

#include "tone/ToneResampler.hpp"
#include "tone/ToneSpeech.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>

using namespace marlet::tone;

namespace {

constexpr double frameSeconds = 0.08;

std::vector<float> speech(std::string_view text, int rate = 16000) {
    auto audio = ToneSpeech::encode(text, {.sampleRate = rate});
    // EXPECT is used because ASSERT needs a function that returns void. The error is streamed just
    // when the check fails, which matters because error() may not be called on a result that holds
    // a value. After a failure the test goes on with empty audio.
    EXPECT_TRUE(audio) << audio.error();
    return audio.value_or(std::vector<float>{});
}

ToneTranscript read(std::span<const float> samples, int rate = 16000) {
    auto transcript = ToneTranscript::read(samples, rate);
    EXPECT_TRUE(transcript) << transcript.error();
    return transcript.value_or(ToneTranscript{});
}

// Flattens the phrases so that a test can index words across the whole recording.
std::vector<ToneTranscript::Word> words(const ToneTranscript& t) {
    std::vector<ToneTranscript::Word> out;
    for (const auto& phrase : t.phrases) {
        out.insert(out.end(), phrase.words.begin(), phrase.words.end());
    }
    return out;
}

} // namespace

// "Hi мир" lies on frames 2-3 and 5-7 of a 10-frame recording (two lead frames, one gap frame).
TEST(ToneTranscriptTest, EveryGridOffsetReadsTheSameWordsAtFrameExactTimes) {
    const auto audio = speech("Hi мир");
    ASSERT_EQ(audio.size(), 10u * ToneSpeech::frameLength);
    // Tries each of the 1280 positions within a frame. The crop stays inside the first lead frame,
    // so the text must not change.
    for (int offset = 0; offset < ToneSpeech::frameLength; ++offset) {
        const std::span<const float> crop(audio.begin() + offset, audio.end());
        const auto transcript = read(crop);
        const auto w = words(transcript);
        ASSERT_EQ(transcript.text(), "Hi мир") << "offset " << offset;
        ASSERT_EQ(w.size(), 2u);
        // Times count from the start of the crop, so they move earlier by the cut. With offset 640
        // the shift is 0.04 s, and the first word starts at 0.16 - 0.04 = 0.12 s.
        const double shift = offset / 16000.0;
        EXPECT_NEAR(w[0].start(), 2 * frameSeconds - shift, 1e-9) << "offset " << offset;
        EXPECT_NEAR(w[0].end(), 4 * frameSeconds - shift, 1e-9) << "offset " << offset;
        // The second character of the second word lies on frame 6, which checks a time inside a
        // word and not just at its ends.
        EXPECT_NEAR(w[1].characters[1].start, 6 * frameSeconds - shift, 1e-9) << "offset " << offset;
        EXPECT_NEAR(w[1].end(), 8 * frameSeconds - shift, 1e-9) << "offset " << offset;
    }
}

TEST(ToneTranscriptTest, OtherRatesAreReadOnTheirOwnGrid) {
    for (const int rate : {48000, 32000}) {
        const auto audio = speech("Hi мир", rate);
        // One frame at the source rate: 1280 * 48000 / 16000 = 3840 samples, or 2560 at 32 kHz.
        const int frame = ToneSpeech::frameLength * rate / 16000;
        for (const int offset : {0, 1, 1000, frame / 2, frame - 1}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, offset " << offset);
            const std::span<const float> crop(audio.begin() + offset, audio.end());
            const auto transcript = read(crop, rate);
            const auto w = words(transcript);
            ASSERT_EQ(transcript.text(), "Hi мир");
            EXPECT_NEAR(transcript.duration, static_cast<double>(crop.size()) / rate, 1e-12);
            // The grid is found at 16 kHz: within one of its samples.
            EXPECT_NEAR(w[1].start(), 5 * frameSeconds - static_cast<double>(offset) / rate, 1.0 / 16000);
        }
    }
}

TEST(ToneTranscriptTest, CropsKeepACutCharacterOnlyWhenMostOfItIsThere) {
    // "Hello world": H on frame 2, e on 3, ..., w on 8, d on 12; 15 frames in all.
    const auto audio = speech("Hello world");
    constexpr int f = ToneSpeech::frameLength;
    struct Case {
        int from;
        int to;
        const char* text;
    };
    // A character stays if at least half of its frame is left. Cutting 300 samples off "e" leaves
    // 980 of 1280 and keeps it, while cutting 1000 leaves 280 and drops it. At the end, 640
    // samples of "d" are exactly half and suffice, but 500 do not. The last case takes one sample
    // from each outer character and loses neither.
    for (const Case& c : {Case{3 * f + 300, 15 * f, "ello world"}, Case{3 * f + 1000, 15 * f, "llo world"},
                          Case{0, 12 * f + 700, "Hello world"}, Case{0, 12 * f + 500, "Hello worl"},
                          Case{0, 12 * f + 640, "Hello world"}, Case{5 * f + 1, 10 * f - 1, "lo wo"}}) {
        SCOPED_TRACE(c.text);
        const auto transcript = read(std::span<const float>(audio.begin() + c.from, audio.begin() + c.to));
        EXPECT_EQ(transcript.text(), c.text);
        const auto w = words(transcript);
        ASSERT_FALSE(w.empty());
        // A frame that is partly outside the crop must not give a word a negative start or an end
        // past the audio.
        EXPECT_GE(w.front().start(), 0.0);
        EXPECT_LE(w.back().end(), transcript.duration);
    }
}

TEST(ToneTranscriptTest, LongSilencesPartPhrases) {
    struct Case {
        int wordGap;
        int phraseGap;
        std::vector<std::string> phrases;
    };
    // Three silent frames part phrases and two do not. With gaps of 2 and 2 the line break
    // therefore reads as an ordinary word gap, and all three words form one phrase.
    for (const Case& c : {Case{1, 6, {"one two", "three"}}, Case{2, 3, {"one two", "three"}},
                          Case{2, 2, {"one two three"}}}) {
        auto audio = ToneSpeech::encode("one two\nthree",
                                        {.wordGapFrames = c.wordGap, .phraseGapFrames = c.phraseGap});
        ASSERT_TRUE(audio);
        const auto transcript = read(*audio);
        std::vector<std::string> phrases;
        for (const auto& phrase : transcript.phrases) {
            phrases.push_back(phrase.text());
        }
        EXPECT_EQ(phrases, c.phrases) << c.wordGap << "/" << c.phraseGap;
    }
}

TEST(ToneTranscriptTest, SilenceAndFaintNoiseSayNothing) {
    std::vector<float> noise;
    // A fixed seed makes the noise the same on every run. Unsigned arithmetic wraps by definition,
    // and the samples span -50 to 50 steps of 1/32768, a peak of about 0.0015.
    std::uint32_t state = 20260819;
    for (int i = 0; i < 8000; ++i) {
        state = state * 1664525u + 1013904223u;
        noise.push_back(static_cast<float>(static_cast<int>((state >> 16) % 101) - 50) / 32768.0f);
    }
    EXPECT_TRUE(read(noise).empty());
    EXPECT_TRUE(read(std::vector<float>(16000, 0.0f)).empty());
    EXPECT_TRUE(read(std::vector<float>{}).empty());
    // A rate of zero is an error, unlike audio without speech, which gives an empty transcript.
    EXPECT_FALSE(ToneTranscript::read(noise, 0));
}

TEST(ToneResamplerTest, KeepsFrequencyAndLevelFromAnyRate) {
    constexpr double hz = 1234.0;
    // The rates cover both directions and awkward ratios. 16001 shares no factor with 16000, so it
    // needs more fractional positions than the resampler keeps kernels for and takes its rounding
    // path.
    for (const int rate : {44100, 22050, 8000, 96000, 16001}) {
        SCOPED_TRACE(rate);
        std::vector<float> in(rate); // one second
        for (int n = 0; n < rate; ++n) {
            in[n] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * n / rate));
        }
        const auto out = ToneResampler::to16k(in, rate);
        ASSERT_NEAR(static_cast<double>(out.size()), 16000.0, 1.0);
        // Correlation with the tone at 16 kHz, away from the edges: amplitude and phase kept.
        double re = 0, im = 0;
        for (int n = 1000; n < 15000; ++n) {
            re += out[n] * std::sin(2 * std::numbers::pi * hz * n / 16000);
            im += out[n] * std::cos(2 * std::numbers::pi * hz * n / 16000);
        }
        // The squared sine averages one half, so a tone of amplitude 0.5 sums to about 0.5 * 7000
        // = 3500, and 2 * 3500 / 14000 gives 0.5 back. The cosine part stays near zero only if the
        // resampler adds no delay.
        EXPECT_NEAR(2 * re / 14000, 0.5, 0.01);
        EXPECT_NEAR(2 * im / 14000, 0.0, 0.01);
    }
}
