/*
 * Gathers samples, has the tone codec read all of them at once on decode, and builds a fresh
 * result from the stored transcript on request.
 */
#include "OfflineStream.hpp"

#include "CallJournal.hpp"
#include "OfflineRecognizer.hpp"

#include <cstdio>

using marlet::standins::sherpa::CallJournal;
using marlet::standins::sherpa::RecognitionResult;
using marlet::standins::sherpa::StandInFaults;

void SherpaOnnxOfflineStream::accept(int rate, const float* input, int count) {
    // An empty call with a valid rate passes, even with a null pointer, and still fixes the rate.
    // After 16000 Hz, a call at 48000 Hz is dropped whole.
    if (rate <= 0 || count < 0 || (count > 0 && input == nullptr) ||
        (sampleRate != 0 && rate != sampleRate)) {
        std::fprintf(stderr, "sherpa-onnx stand-in: refused %d samples at %d Hz\n", count, rate);
        return;
    }
    sampleRate = rate;
    samples.insert(samples.end(), input, input + count);
}

void SherpaOnnxOfflineStream::decode() {
    CallJournal::write({{"call", "SherpaOnnxDecodeOfflineStream"},
                        {"sample_rate", sampleRate},
                        {"samples", samples.size()}});
    // The counter belongs to the recogniser and so spans its streams: the first decode sees 0 and
    // gives false, the second sees 1 and gives true.
    laterDecode = recognizer->decodes++ > 0;
    heard = marlet::tone::ToneTranscript::read(samples, sampleRate).value_or(marlet::tone::ToneTranscript{});
}

std::unique_ptr<RecognitionResult> SherpaOnnxOfflineStream::result() const {
    const StandInFaults faults = StandInFaults::current();
    return std::make_unique<RecognitionResult>(heard, faults, faults.seams && laterDecode);
}
