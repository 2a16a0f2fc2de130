#include "shell/RuntimePeerGuard.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

RuntimePeerGuard& RuntimePeerGuard::shared() {
    return platform::Platform::current().shared<RuntimePeerGuard>();
}

// Least body: no other copy is watched for yet.
void RuntimePeerGuard::start() {}
void RuntimePeerGuard::stop() {}

} // namespace marlet
