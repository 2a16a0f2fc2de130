#include "recognition/NativePilot.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

NativePilot& NativePilot::shared() { return platform::Platform::current().shared<NativePilot>(); }

// The worker is not started by the app yet.
void NativePilot::launchWorker() {}

} // namespace marlet
