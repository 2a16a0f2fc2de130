#pragma once

#include "platform/audio/AudioError.hpp"

#include <optional>

namespace marlet::platform {

// How capture of one device fails, as a test scripts it (`Audio::scriptCapture`).
struct CaptureScript {
    std::optional<AudioError> inputError; // making a device input fails with this error
    bool refusesInput = false;            // sessions cannot add the device's input
    bool doesNotRun = false;              // a session with the device's input does not run when started
};

} // namespace marlet::platform
