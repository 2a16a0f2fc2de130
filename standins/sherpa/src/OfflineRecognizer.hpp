#pragma once

#include "sherpa-onnx/c-api.h"

#include <memory>

// A recogniser of tone speech, made for a configuration whose transducer files are the stand-in's
// Parakeet model folder.
struct SherpaOnnxOfflineRecognizer {
    // The recogniser, or none (with the reason on standard error) when the configuration's files
    // are not the stand-in's model. The call and the whole configuration go to the journal.
    static std::unique_ptr<SherpaOnnxOfflineRecognizer>
    create(const SherpaOnnxOfflineRecognizerConfig* config);

    int decodes = 0;
};
