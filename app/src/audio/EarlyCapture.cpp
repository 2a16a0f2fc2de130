#include "audio/EarlyCapture.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

EarlyCapture& EarlyCapture::shared() {
    return platform::Platform::current().shared<EarlyCapture>();
}

void EarlyCapture::setKeys(Gate gate) {
    std::lock_guard guard(lock_);
    gate_ = gate;
}

EarlyCapture::Gate EarlyCapture::keys() const {
    std::lock_guard guard(lock_);
    return gate_;
}

// Least body: the microphone is not opened at the press yet, so there is no capture to start or drop.
void EarlyCapture::handleKey(platform::EventType, std::int64_t, std::uint64_t, bool, platform::Date) {}
void EarlyCapture::dropUnclaimed(platform::Date) {}

} // namespace marlet
