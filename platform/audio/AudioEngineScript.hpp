#pragma once

#include "platform/audio/AudioError.hpp"
#include "platform/audio/AudioFormat.hpp"

#include <optional>
#include <string>

namespace marlet::platform {

// How audio engines fail, as a test scripts it (`Audio::scriptEngines`); read at each call.
struct AudioEngineScript {
    std::optional<AudioError> voiceProcessingError{}; // switching voice processing on fails
    std::optional<std::string> prepareRaises{};       // preparing raises an exception of this name
    std::optional<std::string> installTapRaises{};    // installing a tap raises
    std::optional<AudioError> startError{};           // starting answers this error
    std::optional<AudioFormat> inputFormat{}; // the input node reports this format (rate 0 is allowed)
    bool interleaved = false;                 // tap buffers arrive interleaved
    bool invalidHostTime = false;             // tap buffers carry no valid host time
    bool silentTap = false;                   // a started engine hands its tap no buffers
};

} // namespace marlet::platform
