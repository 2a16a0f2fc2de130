#include "ToneRnntModel.hpp"

#include "ToneTransducerDecoder.hpp"
#include "tone/ToneGrid.hpp"
#include "tone/ToneSpeech.hpp"

#include <cmath>
#include <span>
#include <stdexcept>

namespace nemo_speech::asr {

using marlet::tone::ToneGrid;
using marlet::tone::ToneModelFile;
using marlet::tone::ToneSpeech;

AsrModel::~AsrModel() = default;

std::unique_ptr<AsrModel> AsrModel::load(ggml_runtime::BackendManager&, const std::string& path,
                                         const BatchingConfig& batching) {
    if (batching.max_streams < 0 || batching.max_encoder_frames < 0) {
        throw std::runtime_error("invalid batching configuration");
    }
    auto file = ToneModelFile::read(path);
    if (!file) {
        throw std::runtime_error(file.error());
    }
    const auto frame =
        file->subsamplingFactor * static_cast<int>(std::trunc(file->windowStride * file->sampleRate + 0.5f));
    if (file->sampleRate != ToneSpeech::sampleRate || frame != ToneSpeech::frameLength) {
        throw std::runtime_error("unsupported encoder geometry in " + path);
    }
    return std::make_unique<ToneRnntModel>(*file);
}

ToneRnntModel::ToneRnntModel(const ToneModelFile& file)
    : file_(file), preprocessor_{file.sampleRate, file.windowStride} {}

std::unique_ptr<TransducerDecoder> ToneRnntModel::make_transducer_decoder(const DecoderConfig&) const {
    return std::make_unique<ToneTransducerDecoder>();
}

void ToneRnntModel::infer_offline(const float* samples, std::int64_t count, std::vector<float>& output,
                                  std::int64_t& frames, int) const {
    if (samples == nullptr || count < 0) {
        throw std::runtime_error("encoder: no input");
    }
    constexpr long length = ToneSpeech::frameLength;
    const std::span<const float> audio(samples, static_cast<size_t>(count));
    // Speech cut out of a recording seldom starts on its grid. Each output frame holds the character
    // whose middle lies in it, so windows cut on the output frames share each character out once;
    // at least half of every such frame lies in the audio.
    const long phase = ToneGrid::phase(audio);
    const long shift = phase < length / 2 ? phase : phase - length;
    frames = count / length;
    output.resize(static_cast<size_t>(frames) * ToneSpeech::featureDimension);
    for (std::int64_t f = 0; f < frames; ++f) {
        ToneGrid::frameFeatures(audio, static_cast<long>(f) * length + shift,
                                output.data() + f * ToneSpeech::featureDimension);
    }
}

} // namespace nemo_speech::asr
