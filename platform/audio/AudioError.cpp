/*
 * Gives an error its readable text, falling back on a generic sentence when it has no message, and
 * turns system error numbers into errors.
 */
#include "platform/audio/AudioError.hpp"

#include <cstring>

namespace marlet::platform {

std::string AudioError::description() const {
    if (!message.empty()) {
        return message;
    }
    return "The operation couldn’t be completed. (" + domain + " error " + std::to_string(code) + ".)";
}

AudioError AudioError::posix(int number, std::string_view what) {
    return {std::string(posixDomain), number, std::string(what) + ": " + std::strerror(number)};
}

} // namespace marlet::platform
