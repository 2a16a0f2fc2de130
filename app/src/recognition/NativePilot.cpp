#include "recognition/NativePilot.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

NativePilot& NativePilot::shared() {
    return platform::Platform::current().shared<NativePilot>();
}

// Least body: the worker is not started by the app yet, so no session types live.
void NativePilot::launchWorker() {}
void NativePilot::shutDownWorker() {}
std::optional<std::string> NativePilot::livePrefix(const std::optional<std::string>&) const {
    return std::nullopt;
}

} // namespace marlet
