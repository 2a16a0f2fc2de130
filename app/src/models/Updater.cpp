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
bool Updater::sessionInProgress() const {
    return false;
}

UpdateCheck& UpdateCheck::shared() {
    return platform::Platform::current().shared<UpdateCheck>();
}

// Least body: the version feed is not read yet.
void UpdateCheck::start() {}

} // namespace marlet
