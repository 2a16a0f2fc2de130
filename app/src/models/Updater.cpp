#include "models/Updater.hpp"

#include "common/Log.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

Updater& Updater::shared() {
    return platform::Platform::current().shared<Updater>();
}

bool Updater::start() {
    Log::write("updater: Sparkle did not start (no update framework on this platform)");
    return false;
}

// Sparkle does not start here, so no update session ever runs.
bool Updater::updateInProgress() const {
    return false;
}

} // namespace marlet
