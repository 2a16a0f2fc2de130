// The eight functions of the C interface, over the tone-speech recogniser.

#include "CallJournal.hpp"
#include "LiveObjects.hpp"
#include "OfflineRecognizer.hpp"
#include "OfflineStream.hpp"

#include <cstdio>
#include <cstdlib>

using marlet::standins::sherpa::LiveObjects;
using marlet::standins::sherpa::RecognitionResult;
using marlet::standins::sherpa::StandInFaults;

namespace {

// A function-local static is built on first use, and C++ makes that initialisation thread-safe.
LiveObjects<SherpaOnnxOfflineRecognizer>& recognizers() {
    static LiveObjects<SherpaOnnxOfflineRecognizer> objects;
    return objects;
}

LiveObjects<SherpaOnnxOfflineStream>& streams() {
    static LiveObjects<SherpaOnnxOfflineStream> objects;
    return objects;
}

LiveObjects<RecognitionResult>& results() {
    static LiveObjects<RecognitionResult> objects;
    return objects;
}

} // namespace

extern "C" {

SherpaOnnxOfflineRecognizer*
SherpaOnnxCreateOfflineRecognizer(const SherpaOnnxOfflineRecognizerConfig* config) {
    auto recognizer = SherpaOnnxOfflineRecognizer::create(config);
    // The raw pointer is taken first, because the unique_ptr is empty once it has been moved into
    // the map.
    auto* handle = recognizer.get();
    if (handle != nullptr) {
        recognizers().add(handle, std::move(recognizer));
    }
    return handle;
}

void SherpaOnnxDestroyOfflineRecognizer(SherpaOnnxOfflineRecognizer* recognizer) {
    if (recognizer != nullptr) {
        // The returned owner is a temporary, so the recogniser is gone before the journal entry is
        // written. __func__ supplies the C function's name to both the abort message and the
        // journal.
        recognizers().remove(recognizer, __func__);
        marlet::standins::sherpa::CallJournal::write({{"call", __func__}});
    }
}

SherpaOnnxOfflineStream* SherpaOnnxCreateOfflineStream(SherpaOnnxOfflineRecognizer* recognizer) {
    // This lookup precedes the fault check, so an unknown recogniser aborts even under
    // null-stream.
    auto& owner = recognizers().get(recognizer, __func__);
    if (StandInFaults::current().nullStream) {
        return nullptr;
    }
    auto stream = std::make_unique<SherpaOnnxOfflineStream>(owner);
    auto* handle = stream.get();
    streams().add(handle, std::move(stream));
    return handle;
}

void SherpaOnnxAcceptWaveformOffline(SherpaOnnxOfflineStream* stream, int32_t sample_rate,
                                     const float* samples, int32_t n) {
    streams().get(stream, __func__).accept(sample_rate, samples, n);
}

void SherpaOnnxDecodeOfflineStream(SherpaOnnxOfflineRecognizer* recognizer, SherpaOnnxOfflineStream* stream) {
    auto& owner = recognizers().get(recognizer, __func__);
    auto& decoded = streams().get(stream, __func__);
    // A stream keeps the address of the recogniser it was created from. The argument has just been
    // found among the live ones, so when the two are equal, decode() follows a pointer to a live
    // object.
    if (decoded.recognizer != &owner) {
        std::fprintf(stderr, "sherpa-onnx stand-in: %s with a stream of another recognizer\n", __func__);
        std::abort();
    }
    decoded.decode();
}

const SherpaOnnxOfflineRecognizerResult* SherpaOnnxGetOfflineStreamResult(SherpaOnnxOfflineStream* stream) {
    auto& decoded = streams().get(stream, __func__);
    if (StandInFaults::current().nullResult) {
        return nullptr;
    }
    auto result = decoded.result();
    const auto* record = result->record();
    // The key is the address of a member inside the heap-allocated result, which moving the
    // unique_ptr does not change. Each call makes a separate result that owns its strings, so each
    // needs its own destroy call and none depends on the stream staying alive.
    results().add(record, std::move(result));
    return record;
}

void SherpaOnnxDestroyOfflineRecognizerResult(const SherpaOnnxOfflineRecognizerResult* result) {
    // Null is accepted, so a caller may hand back what the null-result fault gave it.
    if (result != nullptr) {
        results().remove(result, __func__);
    }
}

void SherpaOnnxDestroyOfflineStream(SherpaOnnxOfflineStream* stream) {
    if (stream != nullptr) {
        streams().remove(stream, __func__);
    }
}

} // extern "C"
