#pragma once

#include "StandInFaults.hpp"
#include "sherpa-onnx/c-api.h"
#include "tone/ToneTranscript.hpp"

#include <string>
#include <vector>

namespace marlet::standins::sherpa {

// What marks the first token of a word, in token lists and in results.
inline constexpr const char* wordMark = "\u2581";

// A decode's result and the storage its C record points into: the words heard joined by single
// spaces, one token per character (the first of a word marked with "▁") with the character's
// frame as its timestamp and duration, and the token faults applied.
class RecognitionResult {
public:
    // `seamWords`: add "x" to every word, as the seams fault does for later decodes.
    RecognitionResult(const tone::ToneTranscript& heard, const StandInFaults& faults, bool seamWords);
    RecognitionResult(const RecognitionResult&) = delete;
    RecognitionResult& operator=(const RecognitionResult&) = delete;

    const SherpaOnnxOfflineRecognizerResult* record() const { return &record_; }

private:
    void addToken(std::string text, double start, double end);

    std::string text_;
    std::vector<std::string> tokens_;
    std::vector<const char*> tokenTexts_;
    std::vector<float> timestamps_;
    std::vector<float> durations_;
    SherpaOnnxOfflineRecognizerResult record_{};
};

} // namespace marlet::standins::sherpa
