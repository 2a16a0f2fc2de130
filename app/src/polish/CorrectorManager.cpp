#include "polish/CorrectorManager.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

CorrectorManager& CorrectorManager::shared() {
    return platform::Platform::current().shared<CorrectorManager>();
}

// Least body: the app does not start the correction server yet.
void CorrectorManager::prepare(bool) {}
void CorrectorManager::stop() {}

} // namespace marlet
