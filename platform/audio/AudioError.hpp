#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marlet::platform {

// A failed audio operation as the system reports it: a domain, a code within it and, for most
// platform errors, a message. The application makes its own errors of the same shape (its capture
// domains) and passes platform errors on unchanged.
struct AudioError {
    // The domains of the platform's own errors.
    static constexpr std::string_view posixDomain = "POSIX";          // code: the system error number
    static constexpr std::string_view captureDomain = "AudioCapture"; // code: a CaptureDeviceInput::Failure
    static constexpr std::string_view fileDomain = "AudioFile";       // code: an AudioFile::Failure
    static constexpr std::string_view converterDomain = "AudioConverter"; // code: an AudioConverter::Failure
    static constexpr std::string_view sourceDomain = "MicrophoneSource";  // code: a MicrophoneSource::Failure

    std::string domain;
    std::int64_t code = 0;
    std::string message; // empty for errors that carry none

    // The message, or the system's generic sentence for the domain and code.
    std::string description() const;

    static AudioError posix(int number, std::string_view what);

    bool operator==(const AudioError&) const = default;
};

} // namespace marlet::platform
