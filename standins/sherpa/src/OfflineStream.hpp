#pragma once

#include "RecognitionResult.hpp"
#include "sherpa-onnx/c-api.h"
#include "tone/ToneTranscript.hpp"

#include <memory>
#include <vector>

// The audio of one decode and what the recogniser heard in it, at any sample rate and from any
// point of a recording: the tone codec finds the frame grid itself.
struct SherpaOnnxOfflineStream {
    explicit SherpaOnnxOfflineStream(SherpaOnnxOfflineRecognizer& owner) : recognizer(&owner) {}

    // Samples of one rate; a call with another rate than the first is refused on standard error.
    void accept(int sampleRate, const float* samples, int count);
    void decode(); // journals the decode
    std::unique_ptr<marlet::standins::sherpa::RecognitionResult> result() const;

    SherpaOnnxOfflineRecognizer* recognizer;
    std::vector<float> samples;
    int sampleRate = 0;
    marlet::tone::ToneTranscript heard;
    bool laterDecode = false; // not the recogniser's first decode
};
