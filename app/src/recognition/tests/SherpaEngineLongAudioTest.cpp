// The in-process recogniser on recordings longer than its encoder takes at once: cut into windows
// and joined at their seams on the calling thread. Minutes of tone speech to decode, so they run
// in the release suite only.
#include "recognition/SherpaEngine.hpp"
#include "recognition/tests/SherpaEngineTest.hpp"
#include "tone/ToneSpeech.hpp"
#include "tone/ToneWave.hpp"

#include <gmock/gmock.h>

#ifdef SHERPA_LIBRARY
namespace marlet {
namespace {

using ::testing::ElementsAre;
using testing::SherpaEngineTest;
using tone::ToneSpeech;

TEST_F(SherpaEngineTest, LongRecordingsAreCutAtTheEncoderLimit) {
    EXPECT_EQ(SherpaEngine::transcribe(speech("", 400), rate, model), "");
    EXPECT_THAT(decodedSamples(), ElementsAre(400 * rate));
    EXPECT_EQ(SherpaEngine::transcribe(speech("", 401), rate, model), "");
    EXPECT_EQ(decodedSamples().size(), 1u + 3u); // three windows
}

TEST_F(SherpaEngineTest, TenMinutesAreTranscribedExactlyAcrossTheirSeams) {
    std::string said;
    for (int phrase = 0; said.size() < 7000; ++phrase) {
        said += "Phrase " + std::to_string(phrase) + " tells of tone speech, word after word.\n";
    }
    auto samples = ToneSpeech::encode(said).value();
    ASSERT_GT(samples.size(), 600u * rate);
    const std::string wav = tone::ToneWave::header(static_cast<std::uint32_t>(2 * samples.size())) +
                            tone::ToneWave::pcm16(samples);
    const auto read = SherpaEngine::readWAVSamples(wav);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->sampleRate, rate); // read at another rate, ten minutes would take hours
    EXPECT_EQ(SherpaEngine::transcribe(read->samples, read->sampleRate, model),
              ToneSpeech::canonicalText(said));
    EXPECT_GE(decodedSamples().size(), 4u);

    // A fresh recogniser hears the first window plainly and the later ones otherwise.
    SherpaEngine::unloadAsync();
    clock.runUntilIdle();
    fault("seams");
    EXPECT_FALSE(SherpaEngine::transcribe(read->samples, read->sampleRate, model));
}

} // namespace
} // namespace marlet
#endif
