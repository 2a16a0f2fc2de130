/*
 * Loads a TDT model and decodes audio from it in windows, keeping the decoder's state from one
 * window to the next. Each step encodes a whole window but decodes only the frames of its emit
 * range, so the audio around that range serves as context. Emit ranges must follow one another
 * without gap or overlap until a final step ends the stream. Streams share the model and its count
 * of active streams.
 */
#include "TdtModel.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace marlet::tdt {

using namespace nemo_speech::asr;

namespace {

// The max_streams in here also becomes the limit that TdtStream enforces.
const BatchingConfig batching{false, 1024, 5000, 2048, 20000, 16, 0};
const DecoderConfig decoding{0, "", "", "", 32, 16, 20.0, 0.8, 1.0, 10.0, 1.0, 2.0, 5.0};

[[noreturn]] void fail(const char* message) {
    throw std::runtime_error(message);
}

} // namespace

std::shared_ptr<TdtModel> TdtModel::load(const std::string& path) {
    auto model = std::make_shared<TdtModel>();
    model->backend = std::make_unique<ggml_runtime::BackendManager>(true, 0, "", nullptr);
    auto loaded = AsrModel::load(*model->backend, path, batching);
    // The kind must be known before the static_cast below, which checks nothing itself.
    if (loaded->kind() != ModelKind::tdt) {
        fail("Expected TDT model");
    }
    model->model.reset(static_cast<RnntModel*>(loaded.release()));
    // At least one, so that a handle's own stream can be made.
    model->maxStreams = std::max(batching.max_streams, 1);
    const auto& pre = model->model->preprocessor();
    // Adding 0.5 before truncating rounds the hop to the nearest sample. A stride of 0.01 s at
    // 16000 Hz gives 160, and a subsampling factor of 8 makes a frame of 1280 samples.
    model->frame = static_cast<std::int64_t>(model->model->subsampling_factor()) *
                   static_cast<std::int64_t>(std::trunc(pre.window_stride * pre.sample_rate + 0.5f));
    model->dimension = model->model->encoder_output_dim();
    return model;
}

TdtStream::TdtStream(std::shared_ptr<TdtModel> model, bool keepWords) : model_(std::move(model)) {
    if (model_->activeStreams >= model_->maxStreams) {
        fail("Too many streams for one model");
    }
    decoder_ = model_->model->make_transducer_decoder(decoding);
    decoder_->set_word_timestamps(keepWords);
    // Counted last: if making the decoder throws, the destructor does not run and nothing would
    // take the count back.
    ++model_->activeStreams;
}

TdtStream::~TdtStream() {
    --model_->activeStreams;
    // The decoder goes first, while model_ still holds the model it was made from; this stream may
    // be the last to do so.
    decoder_.reset();
}

void TdtStream::reset() {
    decoder_->reset();
    text_.clear();
    next_ = 0;
    finished_ = false;
}

size_t TdtStream::step(const float* samples, std::int64_t count, std::int64_t windowStart,
                       std::int64_t emitStart, std::int64_t emitEnd, bool final) {
    const std::int64_t f = model_->frame;
    // All of this is checked before anything changes, so a refused step can be repeated with
    // correct positions. Only a final step may end off the frame grid.
    const bool timeline = windowStart >= 0 && count >= 1 && samples != nullptr && !finished_ &&
                          emitEnd > emitStart && emitStart >= windowStart && emitStart == next_ &&
                          windowStart + count >= emitEnd && windowStart % f == 0 && emitStart % f == 0 &&
                          (final || emitEnd % f == 0);
    if (!timeline) {
        fail("Invalid or discontinuous encoder-frame timeline");
    }
    std::vector<float> encoded;
    std::int64_t frames = 0;
    model_->model->infer_offline(samples, count, encoded, frames, -1);
    // A window at F with emit range [2F, 4F) gives first = 1 and sliced = 2. A final step takes
    // all frames left in the window, since its end need not fall on a frame.
    const std::int64_t first = (emitStart - windowStart) / f;
    const std::int64_t sliced = final ? frames - first : (emitEnd - emitStart) / f;
    if (first < 0 || sliced < 1 || first + sliced > frames ||
        encoded.size() != static_cast<size_t>(frames) * model_->dimension) {
        fail("Invalid center-frame slice");
    }
    // Passes the position on the stream's timeline, not in the window, so word times stay right
    // across windows.
    const auto tokens = decoder_->decode(encoded.data() + first * model_->dimension, model_->dimension,
                                         sliced, emitStart / f);
    const size_t before = text_.size();
    append_sentencepiece_tokens(text_, tokens, decoder_->vocabulary());
    if (final) {
        decoder_->finish();
        finished_ = true;
    }
    next_ = emitEnd;
    return before;
}

} // namespace marlet::tdt
