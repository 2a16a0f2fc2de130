/*
 * Declares the domains and codes of the app's capture errors, with one function per enum that
 * wraps a code as a platform error. A code has meaning only together with its domain, so compare
 * both.
 */
#pragma once

#include "platform/audio/AudioError.hpp"

#include <cstdint>
#include <string_view>

namespace marlet {

// The app's own audio capture errors, in the platform's error shape.
namespace CaptureErrors {

inline constexpr std::string_view microphoneDomain = "Marlet.Microphone";
inline constexpr std::string_view conversionDomain = "Marlet.AudioConversion";
inline constexpr std::string_view recoveryDomain = "Marlet.AudioRecovery";

// The values are spelled out because they become the error's code; 3 is not assigned.
enum class Microphone : std::int64_t { noDevice = 1, sessionRefused = 2, noMicrophone = 4 };
enum class Conversion : std::int64_t {
    noConverter = 1,
    noOutputBuffer = 2,
    converterError = 3,
    noDrainBuffer = 4,
    drainError = 5,
    drainStalled = 6,
    drainEndless = 7,
};
enum class Recovery : std::int64_t { formatMismatch = 1, noBuffer = 2, emptyRead = 3 };

platform::AudioError microphone(Microphone code);
platform::AudioError conversion(Conversion code);
platform::AudioError recovery(Recovery code);

} // namespace CaptureErrors
} // namespace marlet
