#pragma once

#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/Application.hpp"
#include "platform/desktop/InputEvents.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/desktop/Keyboards.hpp"
#include "platform/desktop/LaunchServices.hpp"
#include "platform/desktop/Menus.hpp"
#include "platform/desktop/OpenPanels.hpp"
#include "platform/desktop/OperatingSystemVersion.hpp"
#include "platform/desktop/Pasteboard.hpp"
#include "platform/desktop/Permissions.hpp"
#include "platform/desktop/Power.hpp"
#include "platform/desktop/SavePanels.hpp"
#include "platform/desktop/ScreenCapture.hpp"
#include "platform/desktop/Screens.hpp"
#include "platform/desktop/Sounds.hpp"
#include "platform/desktop/SpellChecker.hpp"
#include "platform/desktop/StatusBar.hpp"
#include "platform/desktop/SystemNames.hpp"
#include "platform/desktop/Volumes.hpp"
#include "platform/desktop/WebAuthenticationBrowser.hpp"
#include "platform/desktop/WindowServer.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <memory>
#include <mutex>

namespace marlet::platform {

// The stand-in desktop: the other applications and the window server, as one object with a facility
// per concern. Production installs one in the platform; each test gets a fresh one with its platform.
// It starts with this process and the Finder running (the Finder frontmost), one built-in display,
// one full keyboard, and the U.S. and Russian input sources enabled with U.S. selected.
class Desktop {
public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // The platform's desktop, made on first use.
    static Desktop& current();

    // The system version it plays; tests set another before use.
    const OperatingSystemVersion& operatingSystemVersion() const { return systemVersion_; }
    void setOperatingSystemVersion(OperatingSystemVersion version) { systemVersion_ = version; }

    Permissions& permissions() { return permissions_; }
    Workspace& workspace() { return workspace_; }
    Application& application() { return application_; }
    Accessibility& accessibility() { return accessibility_; }
    InputSources& inputSources() { return inputSources_; }
    InputEvents& inputEvents() { return inputEvents_; }
    Keyboards& keyboards() { return keyboards_; }
    Pasteboard& pasteboard() { return pasteboard_; }
    Screens& screens() { return screens_; }
    Windows& windows() { return windows_; }
    ScreenCapture& screenCapture() { return screenCapture_; }
    StatusBar& statusBar() { return statusBar_; }
    Menus& menus() { return menus_; }
    Power& power() { return power_; }
    LaunchServices& launchServices() { return launchServices_; }
    Sounds& sounds() { return sounds_; }
    SpellChecker& spellChecker() { return spellChecker_; }
    Volumes& volumes() { return volumes_; }
    SystemNames& systemNames() { return systemNames_; }
    SavePanels& savePanels() { return savePanels_; }
    OpenPanels& openPanels() { return openPanels_; }
    WebAuthenticationBrowser& webAuthentication() { return webAuthentication_; }

    // The desktop's own side: the lock of the applications' models, the system queue on which the
    // window server and scripted system delays run, and the window server.
    std::recursive_mutex& modelMutex() { return modelMutex_; }
    DispatchQueue& systemQueue() { return *systemQueue_; }
    WindowServer& windowServer() { return windowServer_; }

private:
    OperatingSystemVersion systemVersion_;
    std::recursive_mutex modelMutex_;
    std::unique_ptr<DispatchQueue> systemQueue_;
    Permissions permissions_;
    Workspace workspace_;
    Application application_;
    Accessibility accessibility_;
    InputSources inputSources_;
    InputEvents inputEvents_;
    Keyboards keyboards_;
    Pasteboard pasteboard_;
    Screens screens_;
    Windows windows_;
    ScreenCapture screenCapture_;
    StatusBar statusBar_;
    Menus menus_;
    Power power_;
    LaunchServices launchServices_;
    Sounds sounds_;
    SpellChecker spellChecker_;
    Volumes volumes_;
    SystemNames systemNames_;
    SavePanels savePanels_;
    OpenPanels openPanels_;
    WebAuthenticationBrowser webAuthentication_;
    WindowServer windowServer_;
};

} // namespace marlet::platform
