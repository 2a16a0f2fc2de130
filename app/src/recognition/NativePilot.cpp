#include "recognition/NativePilot.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

NativePilot& NativePilot::shared() {
    return platform::Platform::current().shared<NativePilot>();
}

// Least body: the worker is not started by the app yet, so no run streams a capture and no session
// types live.
void NativePilot::launchWorker() {}
std::optional<std::string> NativePilot::livePrefix(const std::optional<std::string>&) const {
    return std::nullopt;
}
bool NativePilot::beginSession(const std::string&, double, bool) {
    return false;
}
void NativePilot::keyReleased(const std::string&) {}
void NativePilot::keyReleasedByEscape(const std::string&) {}
void NativePilot::cancelSession(const std::string&) {}
void NativePilot::recordingHandedOver(const std::string&) {}
void NativePilot::handOverFocusRequest(const std::string&) {}

} // namespace marlet
