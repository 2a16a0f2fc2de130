// The speaker-embedding functions of the C interface, over the tone voices.

#include "LiveObjects.hpp"
#include "SpeakerEmbedding.hpp"
#include "SpeakerModelFile.hpp"
#include "sherpa-onnx/c-api.h"

#include <algorithm>
#include <memory>
#include <vector>

// Has no state: the extractor exists to give the caller a distinct live address that later calls
// can be checked against.
struct SherpaOnnxSpeakerEmbeddingExtractor {};

// Holds all the audio it is given, since the embedding is computed from the whole of it. It keeps
// no link to the extractor that created it.
struct SherpaOnnxOnlineStream {
    std::vector<float> samples;
    int sampleRate = 0;
    bool finished = false;
};

namespace {

using marlet::standins::sherpa::LiveObjects;
using marlet::standins::sherpa::SpeakerEmbedding;
using marlet::standins::sherpa::SpeakerModelFile;

LiveObjects<SherpaOnnxSpeakerEmbeddingExtractor>& extractors() {
    static LiveObjects<SherpaOnnxSpeakerEmbeddingExtractor> objects;
    return objects;
}

LiveObjects<SherpaOnnxOnlineStream>& onlineStreams() {
    static LiveObjects<SherpaOnnxOnlineStream> objects;
    return objects;
}

// Keyed by the address of the vector's first float, because that is the pointer the caller
// receives and gives back.
LiveObjects<std::vector<float>>& embeddings() {
    static LiveObjects<std::vector<float>> objects;
    return objects;
}

// The C interface passes streams as pointers to const; looking the object up by address yields a
// mutable reference without a cast.
SherpaOnnxOnlineStream& streamOf(const SherpaOnnxOnlineStream* stream, const char* function) {
    return onlineStreams().get(stream, function);
}

} // namespace

extern "C" {

const SherpaOnnxSpeakerEmbeddingExtractor*
SherpaOnnxCreateSpeakerEmbeddingExtractor(const SherpaOnnxSpeakerEmbeddingExtractorConfig* config) {
    // A null configuration and a file with other contents both give null, and nothing is
    // registered, so there is nothing to destroy.
    if (config == nullptr || !SpeakerModelFile::holds(config->model)) {
        return nullptr;
    }
    auto extractor = std::make_unique<SherpaOnnxSpeakerEmbeddingExtractor>();
    const auto* handle = extractor.get();
    extractors().add(handle, std::move(extractor));
    return handle;
}

void SherpaOnnxDestroySpeakerEmbeddingExtractor(const SherpaOnnxSpeakerEmbeddingExtractor* extractor) {
    // Null is not accepted here: it is never a registered handle, so the lookup aborts.
    extractors().remove(extractor, __func__);
}

int32_t SherpaOnnxSpeakerEmbeddingExtractorDim(const SherpaOnnxSpeakerEmbeddingExtractor* extractor) {
    extractors().get(extractor, __func__);
    return SpeakerEmbedding::dimension;
}

const SherpaOnnxOnlineStream*
SherpaOnnxSpeakerEmbeddingExtractorCreateStream(const SherpaOnnxSpeakerEmbeddingExtractor* extractor) {
    extractors().get(extractor, __func__);
    auto stream = std::make_unique<SherpaOnnxOnlineStream>();
    const auto* handle = stream.get();
    onlineStreams().add(handle, std::move(stream));
    return handle;
}

void SherpaOnnxOnlineStreamAcceptWaveform(const SherpaOnnxOnlineStream* stream, int32_t sample_rate,
                                          const float* samples, int32_t n) {
    auto& s = streamOf(stream, __func__);
    // The latest call's rate is used for the whole buffer, so a caller must keep to one rate per
    // stream. An empty call still sets it.
    s.sampleRate = sample_rate;
    if (samples != nullptr && n > 0) {
        s.samples.insert(s.samples.end(), samples, samples + n);
    }
}

void SherpaOnnxOnlineStreamInputFinished(const SherpaOnnxOnlineStream* stream) {
    streamOf(stream, __func__).finished = true;
}

int32_t SherpaOnnxSpeakerEmbeddingExtractorIsReady(const SherpaOnnxSpeakerEmbeddingExtractor* extractor,
                                                   const SherpaOnnxOnlineStream* stream) {
    extractors().get(extractor, __func__);
    const auto& s = streamOf(stream, __func__);
    // Readiness is found by computing the embedding and discarding it, so a check on a finished
    // stream costs as much as the computation itself. An unfinished stream is answered without
    // that work.
    return s.finished && !SpeakerEmbedding::of(s.samples, s.sampleRate).empty() ? 1 : 0;
}

const float*
SherpaOnnxSpeakerEmbeddingExtractorComputeEmbedding(const SherpaOnnxSpeakerEmbeddingExtractor* extractor,
                                                    const SherpaOnnxOnlineStream* stream) {
    extractors().get(extractor, __func__);
    const auto& s = streamOf(stream, __func__);
    // Whether the input was finished is not looked at here; enough audio at a usable rate is
    // sufficient. Each call computes afresh and makes a separate array to destroy.
    auto values = std::make_unique<std::vector<float>>(SpeakerEmbedding::of(s.samples, s.sampleRate));
    if (values->empty()) {
        return nullptr;
    }
    // Moving the unique_ptr into the map leaves the vector and its buffer where they are, so this
    // pointer stays valid until the embedding is destroyed.
    const float* handle = values->data();
    embeddings().add(handle, std::move(values));
    return handle;
}

void SherpaOnnxSpeakerEmbeddingExtractorDestroyEmbedding(const float* embedding) {
    // Takes exactly the pointer that was handed out. The null returned for unusable audio must not
    // be passed, as it would abort.
    embeddings().remove(embedding, __func__);
}

void SherpaOnnxDestroyOnlineStream(const SherpaOnnxOnlineStream* stream) {
    onlineStreams().remove(stream, __func__);
}

} // extern "C"
