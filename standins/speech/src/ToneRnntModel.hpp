#pragma once

#include "nemo_speech/asr.hpp"
#include "tone/ToneModelFile.hpp"

namespace nemo_speech::asr {

// A transducer model whose encoder turns each frame of tone speech, on the grid the audio lies on,
// into its tone features.
class ToneRnntModel final : public RnntModel {
public:
    explicit ToneRnntModel(const marlet::tone::ToneModelFile& file);

    ModelKind kind() const override { return static_cast<ModelKind>(file_.kind); }
    const PreprocessorConfig& preprocessor() const override { return preprocessor_; }
    std::int32_t subsampling_factor() const override { return file_.subsamplingFactor; }
    std::int32_t encoder_output_dim() const override { return file_.encoderDimension; }

    std::unique_ptr<TransducerDecoder> make_transducer_decoder(const DecoderConfig& config) const override;
    void infer_offline(const float* samples, std::int64_t count, std::vector<float>& output,
                       std::int64_t& frames, int flags) const override;

private:
    marlet::tone::ToneModelFile file_;
    PreprocessorConfig preprocessor_;
};

} // namespace nemo_speech::asr
