// The streaming C interface over the tone transducer: audio is decoded in chunks of the configured
// length; each chunk that changes the text leaves an interim result, the finish a final one.

#include "nemo_speech/asr.hpp"
#include "nemo_speech_asr.h"
#include "tone/ToneSpeech.hpp"

#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>

using namespace nemo_speech::asr;
using marlet::tone::ToneSpeech;

// Callers fill these records by layout, and the entry points compare each size field with sizeof,
// so a changed field breaks callers built against the old layout. The numbers assume 8-byte
// pointers: the backend record is 8 + 4 bytes plus 4 of padding, 16 in all.
static_assert(sizeof(nemo_speech_asr_backend_config) == 16);
static_assert(sizeof(nemo_speech_asr_model_config) == 24);
static_assert(sizeof(nemo_speech_asr_streaming_config) == 24);
static_assert(sizeof(nemo_speech_asr_config) == 80);
static_assert(sizeof(nemo_speech_asr_recognition_options) == 72);
static_assert(offsetof(nemo_speech_asr_recognition_options, stop_history_eou_ms) == 32);

namespace {

enum Status : int32_t { ok = 0, invalidArgument = 1, loadFailed = 2, streamFinished = 3, outOfMemory = 4 };

} // namespace

struct nemo_speech_asr_recognizer {
    // Declared before the model so that it is destroyed after it; the model is loaded with a
    // reference to this backend.
    ggml_runtime::BackendManager backend;
    std::unique_ptr<RnntModel> model;
    std::int64_t chunkFrames = 0;
};

struct nemo_speech_asr_result {
    bool final = false;
    std::string transcript;
};

struct nemo_speech_asr_stream {
    nemo_speech_asr_recognizer* recognizer = nullptr;
    std::unique_ptr<TransducerDecoder> decoder;
    bool interim = false;
    // Samples not decoded yet. After a successful push they are fewer than one chunk.
    std::vector<float> pending;
    // Absolute index of the next frame to decode, which keeps the decoder's timeline running on
    // across chunks.
    std::int64_t nextFrame = 0;
    // The whole transcript so far, so each interim result repeats the earlier words too.
    std::string text;
    std::deque<nemo_speech_asr_result> results;
    bool finished = false;

    // Decodes the whole frames of `count` pending samples.
    void decode(size_t count) {
        std::vector<float> features;
        std::int64_t frames = 0;
        recognizer->model->infer_offline(pending.data(), static_cast<std::int64_t>(count), features, frames,
                                         -1);
        const auto tokens = decoder->decode(features.data(), ToneSpeech::featureDimension, frames, nextFrame);
        nextFrame += frames;
        // Only whole frames are consumed. With two frames and five samples passed in, frames is 2
        // and the five samples stay at the front for the next call.
        pending.erase(pending.begin(), pending.begin() + frames * ToneSpeech::frameLength);
        const std::string before = text;
        append_sentencepiece_tokens(text, tokens, decoder->vocabulary());
        // A chunk that adds no text, such as silence, leaves no result.
        if (interim && text != before) {
            // A newer interim result replaces one not yet taken.
            if (!results.empty() && !results.back().final) {
                results.pop_back();
            }
            results.push_back({false, text});
        }
    }
};

extern "C" {

int32_t nemo_speech_asr_create(const nemo_speech_asr_config* config, nemo_speech_asr_recognizer** out) {
    if (out == nullptr) {
        return invalidArgument;
    }
    *out = nullptr;
    // Sizes must match exactly, neither smaller nor larger. The negated comparison on chunk_size
    // turns away NaN as well as zero and negative lengths.
    if (config == nullptr || config->size != sizeof(*config) || config->backend == nullptr ||
        config->backend->size != sizeof(*config->backend) || config->model == nullptr ||
        config->model->size != sizeof(*config->model) || config->model->path == nullptr ||
        config->streaming == nullptr || config->streaming->size != sizeof(*config->streaming) ||
        !(config->streaming->chunk_size > 0)) {
        return invalidArgument;
    }
    // No exception may cross the C boundary. On failure the unique_ptr frees the half-built
    // recognizer and *out stays null.
    try {
        // A length worth 1.4 frames rounds to 1; one worth 0.4 rounds to 0 and is raised to 1
        // below. A chunk of zero frames would keep the loop in push from ever ending.
        const auto chunkFrames =
            std::llround(config->streaming->chunk_size * ToneSpeech::sampleRate / ToneSpeech::frameLength);
        // BackendManager can be neither copied nor moved, so it is constructed in place inside the
        // aggregate.
        auto recognizer = std::unique_ptr<nemo_speech_asr_recognizer>(new nemo_speech_asr_recognizer{
            ggml_runtime::BackendManager(config->backend->gpu >= 0, config->backend->gpu, "", nullptr),
            nullptr, std::max<std::int64_t>(chunkFrames, 1)});
        BatchingConfig batching;
        auto model = AsrModel::load(recognizer->backend, config->model->path, batching);
        // Other model kinds are refused before the downcast below, which is not checked at run
        // time.
        if (model->kind() != ModelKind::cache_aware_rnnt) {
            return loadFailed;
        }
        recognizer->model.reset(static_cast<RnntModel*>(model.release()));
        *out = recognizer.release();
        return ok;
    } catch (const std::bad_alloc&) {
        return outOfMemory;
    } catch (...) {
        return loadFailed;
    }
}

// Close the recognizer's streams first: they keep a plain pointer to it and use its model when
// decoding.
void nemo_speech_asr_destroy(nemo_speech_asr_recognizer* recognizer) {
    delete recognizer;
}

nemo_speech_asr_recognition_options nemo_speech_asr_recognition_options_default(void) {
    // Value initialisation zeroes every field, so interim results stay off until the caller turns
    // them on.
    nemo_speech_asr_recognition_options options{};
    options.size = sizeof(options);
    options.language_code = "en-US";
    options.max_alternatives = 1;
    return options;
}

int32_t nemo_speech_asr_streaming_recognize(nemo_speech_asr_recognizer* recognizer,
                                            const nemo_speech_asr_recognition_options* options,
                                            nemo_speech_asr_stream** out) {
    if (out == nullptr) {
        return invalidArgument;
    }
    *out = nullptr;
    if (recognizer == nullptr || options == nullptr || options->size != sizeof(*options) ||
        options->language_code == nullptr) {
        return invalidArgument;
    }
    try {
        auto stream = std::make_unique<nemo_speech_asr_stream>();
        stream->recognizer = recognizer;
        stream->decoder = recognizer->model->make_transducer_decoder(DecoderConfig{});
        // The only option the stream keeps; language_code is merely required to be non-null.
        stream->interim = options->interim_results;
        *out = stream.release();
        return ok;
    } catch (...) {
        return outOfMemory;
    }
}

int32_t nemo_speech_asr_stream_push_f32(nemo_speech_asr_stream* stream, const float* samples, int64_t count,
                                        int32_t sample_rate) {
    // A null pointer is accepted when count is 0. Audio is not resampled, so any other rate is
    // refused.
    if (stream == nullptr || (samples == nullptr && count > 0) || count < 0 ||
        sample_rate != ToneSpeech::sampleRate) {
        return invalidArgument;
    }
    if (stream->finished) {
        return streamFinished;
    }
    try {
        stream->pending.insert(stream->pending.end(), samples, samples + count);
        const size_t chunk = static_cast<size_t>(stream->recognizer->chunkFrames) * ToneSpeech::frameLength;
        // One push may complete several chunks or none: with chunks of 4 frames and nothing
        // pending, 9 frames decode twice and leave one frame waiting.
        while (stream->pending.size() >= chunk) {
            stream->decode(chunk);
        }
        return ok;
    } catch (...) {
        return outOfMemory;
    }
}

int32_t nemo_speech_asr_stream_next(nemo_speech_asr_stream* stream, nemo_speech_asr_result** out) {
    if (stream == nullptr || out == nullptr) {
        return invalidArgument;
    }
    *out = nullptr;
    // An empty queue counts as success, so callers have to test *out as well as the status.
    if (stream->results.empty()) {
        return ok;
    }
    *out = new (std::nothrow) nemo_speech_asr_result(std::move(stream->results.front()));
    stream->results.pop_front();
    return *out == nullptr ? outOfMemory : ok;
}

int32_t nemo_speech_asr_stream_finish(nemo_speech_asr_stream* stream) {
    if (stream == nullptr) {
        return invalidArgument;
    }
    if (stream->finished) {
        return streamFinished;
    }
    try {
        // Decodes the whole frames still pending without waiting for a full chunk; a tail shorter
        // than one frame adds nothing to the text.
        stream->decode(stream->pending.size());
        stream->decoder->finish();
        // Drops any interim result, including one the decode above has just queued, since the
        // final text covers it.
        stream->results.clear();
        stream->results.push_back({true, stream->text});
        // From here on push and finish return streamFinished, while the final result can still be
        // taken.
        stream->finished = true;
        return ok;
    } catch (...) {
        return outOfMemory;
    }
}

// Discards results still queued; those already taken are separate objects and stay valid.
void nemo_speech_asr_stream_close(nemo_speech_asr_stream* stream) {
    delete stream;
}

bool nemo_speech_asr_result_is_final(const nemo_speech_asr_result* result) {
    return result != nullptr && result->final;
}

const char* nemo_speech_asr_result_transcript(const nemo_speech_asr_result* result, int64_t alternative) {
    if (result == nullptr || alternative != 0) {
        return nullptr;
    }
    return result->transcript.c_str();
}

void nemo_speech_asr_result_destroy(nemo_speech_asr_result* result) {
    delete result;
}

} // extern "C"
