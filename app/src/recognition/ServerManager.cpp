#include "recognition/ServerManager.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

ServerManager& ServerManager::shared() {
    return platform::Platform::current().shared<ServerManager>();
}

// Least body: no Whisper server is started yet.
void ServerManager::start(const ModelChoice&) {}

// Least body: no model files can be checked yet, so none is usable.
bool ServerManager::isUsable(const ModelChoice&) {
    return false;
}
std::optional<std::string> ServerManager::sherpaModelFolder(const ModelChoice&) {
    return std::nullopt;
}

// Least body: the server is never started, so it is neither running nor parked.
void ServerManager::ensureRunning() {}
bool ServerManager::isParked() const {
    return false;
}
bool ServerManager::isSidecarProcessRunning() const {
    return false;
}
void ServerManager::releaseIfIdle() {}

} // namespace marlet
