#include "models/NativePilotModelInstaller.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

NativePilotModelInstaller& NativePilotModelInstaller::shared() {
    return platform::Platform::current().shared<NativePilotModelInstaller>();
}

// Least body: the streaming model is not installed by this build yet.
bool NativePilotModelInstaller::isRunning() const {
    return false;
}

} // namespace marlet
