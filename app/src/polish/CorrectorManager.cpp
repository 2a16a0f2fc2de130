#include "polish/CorrectorManager.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

CorrectorManager& CorrectorManager::shared() {
    return platform::Platform::current().shared<CorrectorManager>();
}

// The app does not start the correction server yet.
void CorrectorManager::prepare(bool) {}

} // namespace marlet
