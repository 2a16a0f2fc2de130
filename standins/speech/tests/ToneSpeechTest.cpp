/*
 * Checks tone speech by round trip: text is encoded to audio, which is then resampled, cut or
 * joined to more audio, and must decode to the text's canonical form. The 48 kHz cases first pass
 * through a local low-pass filter, so the decoder meets samples that were not synthesised at 16
 * kHz. Other tests cover a character with no tone, plain silence, and a model file that is
 * written, read back and compared.
 */
#include "tone/ToneSpeech.hpp"

#include "tests/support/TempFolder.hpp"
#include "tone/ToneModelFile.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>

using namespace marlet::tone;

namespace {

const std::string phrase = "Hello, world! Привет мир: 42 (ёж) \"ok\"; yes? no-way. it's\nNext phrase";

// 48 kHz to 16 kHz as a recorder's converter would: low-pass at 7 kHz, keep every third sample.
std::vector<float> downsampleBy3(const std::vector<float>& in) {
    // An odd count gives the kernel a centre tap at (97 - 1) / 2 = 48. Subtracting 48 below puts
    // output sample k exactly on input sample 3k, so the filter adds no delay and the frame grid
    // stays in place.
    constexpr int taps = 97;
    std::vector<double> h(taps);
    double sum = 0;
    for (int i = 0; i < taps; ++i) {
        const double x = i - (taps - 1) / 2.0;
        // At x = 0 the quotient is 0/0, so its limit, 1, is given directly.
        const double sinc = x == 0 ? 1.0
                                   : std::sin(2 * std::numbers::pi * 7000.0 / 48000.0 * x) /
                                         (std::numbers::pi * x) / (2 * 7000.0 / 48000.0);
        // A Blackman window: 0.42 - 0.5 + 0.08 = 0 at both ends, so the cut-off sinc fades out
        // instead of stopping abruptly.
        const double window = 0.42 - 0.5 * std::cos(2 * std::numbers::pi * i / (taps - 1)) +
                              0.08 * std::cos(4 * std::numbers::pi * i / (taps - 1));
        h[i] = sinc * window;
        sum += h[i];
    }
    std::vector<float> out;
    for (size_t n = 0; n < in.size(); n += 3) {
        double acc = 0;
        for (int i = 0; i < taps; ++i) {
            const long at = static_cast<long>(n) + i - (taps - 1) / 2;
            // Input beyond either end counts as silence.
            if (at >= 0 && at < static_cast<long>(in.size())) {
                acc += h[i] * in[at];
            }
        }
        // Dividing by the sum of the taps gives a constant signal a gain of 1, so the filter does
        // not alter the level under test.
        out.push_back(static_cast<float>(acc / sum));
    }
    return out;
}

} // namespace

TEST(ToneSpeechTest, DecodesWhatItEncodesAcrossLevelsRatesAndShifts) {
    const std::string expected = ToneSpeech::canonicalText(phrase);
    // Pins the canonical form itself: the line break becomes a space and the rest stays as
    // written.
    ASSERT_EQ(expected, "Hello, world! Привет мир: 42 (ёж) \"ok\"; yes? no-way. it's Next phrase");

    struct Case {
        const char* name;
        int rate;
        double level;
        int shift; // samples of 16 kHz audio dropped from the front, a grid offset
    };
    for (const Case& c : {Case{"plain", 16000, 0.5, 0}, Case{"quiet", 16000, 0.003, 0},
                          Case{"loud", 16000, 0.99, 0}, Case{"late grid", 16000, 0.5, 400},
                          Case{"resampled", 48000, 0.5, 0}, Case{"resampled quiet", 48000, 0.02, 0}}) {
        SCOPED_TRACE(c.name);
        auto audio = ToneSpeech::encode(phrase, {.sampleRate = c.rate, .level = c.level});
        ASSERT_TRUE(audio);
        std::vector<float> samples = c.rate == 48000 ? downsampleBy3(*audio) : *audio;
        // Dropping 400 of a frame's 1280 samples cuts into the silent lead frames alone, so no
        // character is lost but each one now starts off the grid.
        samples.erase(samples.begin(), samples.begin() + c.shift);
        EXPECT_EQ(ToneSpeech::decode(samples), expected);
    }
}

TEST(ToneSpeechTest, LevelChangeInsideOneRecordingKeepsEveryCharacter) {
    auto loud = ToneSpeech::encode("loud part", {.level = 0.9});
    auto quiet = ToneSpeech::encode("quiet part", {.level = 0.01});
    ASSERT_TRUE(loud && quiet);
    // The levels differ by a factor of 90, so one threshold taken from the loudest part would lose
    // the quiet words.
    loud->insert(loud->end(), quiet->begin(), quiet->end());
    EXPECT_EQ(ToneSpeech::decode(*loud), "loud part quiet part");
}

TEST(ToneSpeechTest, RefusesCharactersWithoutTone) {
    const auto audio = ToneSpeech::encode("price: 5€");
    ASSERT_FALSE(audio);
    EXPECT_NE(audio.error().find("€"), std::string::npos);
}

TEST(ToneSpeechTest, SilenceDecodesToNothing) {
    EXPECT_EQ(ToneSpeech::decode(std::vector<float>(ToneSpeech::frameLength * 20, 0.0f)), "");
}

TEST(ToneModelFileTest, ReadsWhatItWritesAndRefusesOtherFiles) {
    const marlet::testing::TempFolder temp("tone-model");
    const auto& folder = temp.path();
    const std::string path = folder / "parakeet-q8.gguf";
    ASSERT_TRUE(ToneModelFile::nemotron().write(path));
    const auto read = ToneModelFile::read(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, ToneModelFile::Kind::cacheAwareRnnt);
    EXPECT_EQ(read->encoderDimension, ToneSpeech::featureDimension);

    EXPECT_FALSE(ToneModelFile::read(folder / "missing.gguf"));
    // The magic matches here, so the refusal must come from a later check: the next four bytes, "
    // but", are read as the version and are not 3.
    std::ofstream(folder / "text.gguf") << "GGUF but not really";
    EXPECT_FALSE(ToneModelFile::read(folder / "text.gguf"));
}
