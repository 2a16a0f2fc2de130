#include "polish/CorrectorManager.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

CorrectorManager& CorrectorManager::shared() {
    return platform::Platform::current().shared<CorrectorManager>();
}

// Least body: the app does not start the correction server yet, so none runs to be released.
void CorrectorManager::prepare(bool) {}
bool CorrectorManager::isSidecarProcessRunning() const {
    return false;
}
void CorrectorManager::releaseWhenIdle() {}

} // namespace marlet
