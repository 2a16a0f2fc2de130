#include "nemo_speech/asr.hpp"
#include "tests/support/TempFolder.hpp"
#include "tone/ToneModelFile.hpp"
#include "tone/ToneSpeech.hpp"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using marlet::tone::ToneModelFile;
using marlet::tone::ToneSpeech;
using namespace nemo_speech::asr;

namespace {

constexpr std::int64_t F = ToneSpeech::frameLength;

struct Decoded {
    std::string text;
    std::vector<TimedWord> words;
};

// Encodes `audio` in consecutive slices of `slice` samples (the last one the rest) and decodes the
// frames of each with one decoder, as a stream does.
Decoded decodeInSlices(const RnntModel& model, const std::vector<float>& audio, std::int64_t slice) {
    auto decoder = model.make_transducer_decoder({});
    decoder->set_word_timestamps(true);
    Decoded decoded;
    std::int64_t nextFrame = 0;
    for (std::int64_t at = 0; at < static_cast<std::int64_t>(audio.size()); at += slice) {
        const std::int64_t count =
            std::min<std::int64_t>(slice, static_cast<std::int64_t>(audio.size()) - at);
        std::vector<float> features;
        std::int64_t frames = 0;
        model.infer_offline(audio.data() + at, count, features, frames, -1);
        const auto tokens = decoder->decode(features.data(), model.encoder_output_dim(), frames, nextFrame);
        append_sentencepiece_tokens(decoded.text, tokens, decoder->vocabulary());
        nextFrame += frames;
    }
    decoded.words = decoder->words();
    return decoded;
}

} // namespace

// Speech cut out of a recording starts anywhere on its frame grid: every cut reads each character
// once, whole or in stream slices, and a word starts within half a frame of where it is heard.
TEST(ToneRnntModelTest, SpeechOffTheFrameGridReadsEachCharacterOnce) {
    marlet::testing::TempFolder folder{"tone-rnnt"};
    const auto path = (folder.path() / "model.gguf").string();
    ASSERT_TRUE(ToneModelFile::parakeet().write(path));
    ggml_runtime::BackendManager backend(false, 0, "");
    const auto loaded = AsrModel::load(backend, path, {});
    const auto& model = dynamic_cast<const RnntModel&>(*loaded);

    // Two lead frames, then "shall" on frames 2-6, "we" on 8-9, "look" on 11-14.
    const auto speech = ToneSpeech::encode("shall we look");
    ASSERT_TRUE(speech);
    const std::int64_t wordFrames[] = {2, 8, 11};
    // A round number of frames after the shifted speech, so no slice ends inside a character.
    constexpr std::int64_t tail = 4 * F;
    for (const std::int64_t shift : {0L, 1L, 300L, 500L, 639L, 640L, 641L, 800L, 1000L, 1279L}) {
        std::vector<float> audio(static_cast<size_t>(shift), 0.0f);
        audio.insert(audio.end(), speech->begin(), speech->end());
        audio.resize(audio.size() + tail - shift, 0.0f);
        for (const std::int64_t slice : {static_cast<std::int64_t>(audio.size()), 6 * F}) {
            SCOPED_TRACE(::testing::Message() << "shift " << shift << ", slices of " << slice);
            const auto decoded = decodeInSlices(model, audio, slice);
            EXPECT_EQ(decoded.text, "shall we look");
            ASSERT_EQ(decoded.words.size(), 3u);
            for (size_t w = 0; w < 3; ++w) {
                EXPECT_LE(std::abs(decoded.words[w].start_frame * F - (wordFrames[w] * F + shift)), F / 2);
            }
        }
    }
}
