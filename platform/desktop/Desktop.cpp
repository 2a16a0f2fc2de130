/*
 * Builds the desktop's facilities around one shared system queue, and takes them down so that no
 * work on that queue outlives what it uses.
 */
#include "platform/desktop/Desktop.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet::platform {

Desktop::Desktop()
    : systemQueue_(
          std::make_unique<DispatchQueue>("desktop.window-server", QualityOfService::userInteractive)),
      workspace_(*this), application_(*this), accessibility_(*this), inputSources_(*systemQueue_),
      inputEvents_(*this), windows_(*this), screenCapture_(*this), statusBar_(*this),
      webAuthentication_(*this), systemSettings_(*this), windowServer_(*this, *systemQueue_) {
    // The launch waits for the body, where every facility reachable through the desktop is already
    // constructed.
    StandInApp::Profile finder;
    finder.bundleIdentifier = "com.apple.finder";
    finder.localizedName = "Finder";
    finder.bundlePath = "/System/Library/CoreServices/Finder.app";
    workspace_.launch(finder);
}

Desktop::~Desktop() {
    // Nothing reaches the system queue any more; then the queue stops before the facilities go.
    windowServer_.shutdown();
    webAuthentication_.shutdown();
    // Declared ahead of the facilities, the queue would otherwise be destroyed after them.
    systemQueue_.reset();
}

Desktop& Desktop::current() {
    return Platform::current().shared<Desktop>();
}

} // namespace marlet::platform
