#pragma once

#include "nemo_speech/asr.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace marlet::tdt {

// The loaded model, shared by a handle and every stream made from it.
struct TdtModel {
    std::unique_ptr<ggml_runtime::BackendManager> backend;
    std::unique_ptr<nemo_speech::asr::RnntModel> model;
    std::int32_t maxStreams = 0;
    std::int32_t activeStreams = 0;
    std::int64_t frame = 0; // samples per encoder frame
    std::int32_t dimension = 0;

    ~TdtModel() {
        model.reset(); // the model before the backend it runs on
        backend.reset();
    }

    static std::shared_ptr<TdtModel> load(const std::string& path);
};

// One decoding stream: a decoder whose state runs on over consecutive emit ranges.
class TdtStream {
public:
    TdtStream(std::shared_ptr<TdtModel> model, bool keepWords);
    ~TdtStream();
    TdtStream(const TdtStream&) = delete;
    TdtStream& operator=(const TdtStream&) = delete;

    void reset();
    // Decodes the emit range [emitStart, emitEnd) of the window of `count` samples at `windowStart`;
    // answers the length the text had before the step.
    size_t step(const float* samples, std::int64_t count, std::int64_t windowStart, std::int64_t emitStart,
                std::int64_t emitEnd, bool final);

    const std::string& text() const { return text_; }
    const std::vector<nemo_speech::asr::TimedWord>& words() const { return decoder_->words(); }
    std::int64_t frame() const { return model_->frame; }

private:
    std::shared_ptr<TdtModel> model_;
    std::unique_ptr<nemo_speech::asr::TransducerDecoder> decoder_;
    std::string text_;
    std::int64_t next_ = 0;
    bool finished_ = false;
};

} // namespace marlet::tdt
