/*
 * Checks that 16-bit mono WAV data survives writing and reading, and that other input is refused.
 * The refusal cases start from one good file and damage a single property each, so a failure
 * points to the check concerned.
 */
#include "tone/ToneWave.hpp"

#include <gtest/gtest.h>

using namespace marlet::tone;

TEST(ToneWaveTest, ReadsWhatItWritesAtAnyRate) {
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, -1.0f, 0.25f};
    for (const int rate : {16000, 44100}) {
        const std::string pcm = ToneWave::pcm16(samples);
        const auto audio =
            ToneWave::read(ToneWave::header(static_cast<std::uint32_t>(pcm.size()), rate) + pcm);
        ASSERT_TRUE(audio) << audio.error();
        EXPECT_EQ(audio->sampleRate, rate);
        ASSERT_EQ(audio->samples.size(), samples.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            // Rounding to 16 bits may move a sample by up to one step.
            EXPECT_NEAR(audio->samples[i], samples[i], 1.0 / 32768);
        }
    }
}

TEST(ToneWaveTest, RefusesWhatIsNotSixteenBitMonoPcm) {
    const std::string pcm = ToneWave::pcm16(std::vector<float>(8, 0.1f));
    const std::string good = ToneWave::header(static_cast<std::uint32_t>(pcm.size())) + pcm;
    // A LIST chunk of odd size before the audio is skipped with its pad byte.
    std::string listed = good.substr(0, 36) + std::string("LIST\x05\0\0\0abcde\0", 14) + good.substr(36);
    // The chunk declares 5 bytes, but the reader must step over 6 to find the audio. The explicit
    // length of 14 keeps the zero bytes in the literal.
    EXPECT_TRUE(ToneWave::read(listed));

    // Overwrites bytes in a copy without changing its length, so later header offsets stay valid.
    const auto with = [&](size_t at, std::string bytes) {
        std::string out = good;
        out.replace(at, bytes.size(), bytes);
        return out;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The offsets are those of a 44-byte header: chunk id at 12, sample format at 20, channels at
    // 22, rate at 24, bits at 34.
    for (const Case& c :
         {Case{"empty", ""}, Case{"not RIFF", with(0, "RIFX")},
          Case{"float samples", with(20, std::string("\3\0", 2))},
          Case{"stereo", with(22, std::string("\2\0", 2))}, Case{"8-bit", with(34, std::string("\x08\0", 2))},
          Case{"no rate", with(24, std::string("\0\0\0\0", 4))},
          Case{"data runs past the end", good.substr(0, good.size() - 2)},
          Case{"no data chunk", good.substr(0, 36)}, Case{"data before format", with(12, "data")}}) {
        EXPECT_FALSE(ToneWave::read(c.bytes)) << c.what;
    }
}
