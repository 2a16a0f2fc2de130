#pragma once

// The model and decoder interface of the stand-in speech library, as the streaming TDT library
// uses it. The stand-in recognises tone speech (standins/speech/tone).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ggml_backend;

namespace ggml_runtime {

// Chooses and holds the compute backend the models run on.
class BackendManager {
public:
    BackendManager(bool useGpu, int gpuDevice, std::string name, ggml_backend* borrowed = nullptr);
    ~BackendManager();
    BackendManager(const BackendManager&) = delete;
    BackendManager& operator=(const BackendManager&) = delete;

    bool usesGpu() const { return usesGpu_; }

private:
    bool usesGpu_ = false;
    void* device_ = nullptr;
};

} // namespace ggml_runtime

namespace nemo_speech::asr {

enum class ModelKind : std::int32_t { ctc = 0, rnnt = 1, tdt = 2, cache_aware_rnnt = 3 };

struct BatchingConfig {
    bool dynamic = false;
    std::int32_t max_batch_frames = 0;
    std::int32_t max_encoder_frames = 0;
    std::int32_t chunk_frames = 0;
    std::int32_t max_wait_ms = 0;
    std::int32_t max_streams = 0;
    std::int32_t priority = 0;
};

struct DecoderConfig {
    std::int32_t strategy = 0;
    std::string lm_path;
    std::string hotwords;
    std::string vocabulary_filter;
    std::int32_t beam_width = 0;
    std::int32_t max_symbols_per_frame = 0;
    double max_duration = 0;
    double blank_threshold = 0;
    double length_penalty = 0;
    double lm_weight = 0;
    double hotword_weight = 0;
    double temperature = 0;
    double max_token_seconds = 0;
};

struct TimedWord {
    std::string text;
    std::int64_t start_frame = 0;
    std::int64_t end_frame = 0; // the frame after the word's last
};

// A transducer decoder keeps its state between calls, so consecutive slices decode as one stream.
class TransducerDecoder {
public:
    virtual ~TransducerDecoder();
    virtual void reset() = 0;
    // Decodes `count` encoder frames of `dimension` floats; `first_frame` is the absolute index of
    // the first one on the stream's timeline.
    virtual std::vector<int> decode(const float* frames, int dimension, std::int64_t count,
                                    std::int64_t first_frame) = 0;
    virtual const std::vector<std::string>& vocabulary() const = 0;
    virtual void finish() = 0;
    // Whether the decoder keeps timed words.
    virtual void set_word_timestamps(bool enabled) = 0;
    virtual const std::vector<TimedWord>& words() const = 0;
};

struct PreprocessorConfig {
    std::int32_t sample_rate = 0;
    float window_stride = 0; // seconds
};

class AsrModel {
public:
    virtual ~AsrModel();
    // Throws std::runtime_error with the reason when the file is missing, unreadable or not a model.
    static std::unique_ptr<AsrModel> load(ggml_runtime::BackendManager& backend, const std::string& path,
                                          const BatchingConfig& batching);
    virtual ModelKind kind() const = 0;
    virtual const PreprocessorConfig& preprocessor() const = 0;
    virtual std::int32_t subsampling_factor() const = 0;
    virtual std::int32_t encoder_output_dim() const = 0;
};

class RnntModel : public AsrModel {
public:
    virtual std::unique_ptr<TransducerDecoder> make_transducer_decoder(const DecoderConfig& config) const = 0;
    // Runs the encoder over all samples: `frames` frames of `encoder_output_dim()` floats each.
    virtual void infer_offline(const float* samples, std::int64_t count, std::vector<float>& output,
                               std::int64_t& frames, int flags) const = 0;
};

// Appends the text of `tokens` (sentencepiece pieces, "▁" marking a word start) to `text`.
void append_sentencepiece_tokens(std::string& text, const std::vector<int>& tokens,
                                 const std::vector<std::string>& vocabulary);

} // namespace nemo_speech::asr
