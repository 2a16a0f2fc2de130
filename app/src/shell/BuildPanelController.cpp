#include "shell/BuildPanelController.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

BuildPanelController& BuildPanelController::shared() {
    return platform::Platform::current().shared<BuildPanelController>();
}

// Least body: the build panel is not shown yet.
void BuildPanelController::refresh() {}

} // namespace marlet
