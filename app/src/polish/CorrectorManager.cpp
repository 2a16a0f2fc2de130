#include "polish/CorrectorManager.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

CorrectorManager& CorrectorManager::shared() {
    return platform::Platform::current().shared<CorrectorManager>();
}

// Least body: the app does not start the correction server yet, so none runs, has a port, is raised
// or is released.
void CorrectorManager::prepare(bool) {}
bool CorrectorManager::isSidecarProcessRunning() const {
    return false;
}
void CorrectorManager::releaseWhenIdle() {}
void CorrectorManager::stop() {}
std::optional<int> CorrectorManager::port() const {
    return std::nullopt;
}
bool CorrectorManager::isRaising() const {
    return false;
}
bool CorrectorManager::wasReleasedOnIdle() const {
    return false;
}
void CorrectorManager::clearReleasedOnIdle() {}
void CorrectorManager::raiseIfReleased() {}
void CorrectorManager::stopChild() {}

} // namespace marlet
