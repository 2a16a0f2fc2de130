/*
 * Builds platform errors from the app's capture codes, pairing each enum with its own domain,
 * because the numbers overlap: 1 is noDevice, noConverter or formatMismatch depending on the
 * domain.
 */
#include "audio/CaptureErrors.hpp"

#include <string>

namespace marlet {

namespace {

platform::AudioError make(std::string_view domain, std::int64_t code, std::string message = {}) {
    return platform::AudioError{std::string(domain), code, std::move(message)};
}

} // namespace

platform::AudioError CaptureErrors::microphone(Microphone code) {
    // The other microphone codes carry an empty message.
    return make(microphoneDomain, static_cast<std::int64_t>(code),
                code == Microphone::noMicrophone ? "No available microphone" : "");
}

platform::AudioError CaptureErrors::conversion(Conversion code) {
    return make(conversionDomain, static_cast<std::int64_t>(code));
}

platform::AudioError CaptureErrors::recovery(Recovery code) {
    return make(recoveryDomain, static_cast<std::int64_t>(code));
}

} // namespace marlet
