#pragma once

#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "quick/OpenAIKeychain.hpp"
#include "shell/LaunchPresentationRequest.hpp"

#include <functional>
#include <string>
#include <vector>

namespace marlet {

// The two Keychain steps of the launch's repair; the key item's own by default.
struct KeychainRepair {
    std::function<bool()> migrateService = OpenAIKeychain::migrateService;
    std::function<bool()> recreateTrustingApp = OpenAIKeychain::recreateTrustingApp;
};

// The application delegate: the launch in its fixed order, the services start, and termination.
class AppDelegate {
public:
    static AppDelegate& shared();
    // Logs every settings file found corrupt and set aside while the token lives; made before the
    // first read of the settings.
    [[nodiscard]] static platform::NotificationCenter::Token logSettingsSetAside();

    void setArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
    const std::vector<std::string>& arguments() const { return arguments_; }

    // The launch sequence, run once when the event loop starts.
    void finishLaunching();
    // Runs at most once per process.
    void startServices(bool& servicesStarted, bool isSmoke);

    // Makes the running app trusted by the person's key item until that has once succeeded.
    static void repairKeychainAccessOnce(platform::Defaults& defaults, const KeychainRepair& repair = {});

    // Takes the single-instance lock; false when the process is on its way out.
    bool claimSingleInstance(LaunchPresentationRequest presentation);

    // Ends the application: the owner's cleanup, then the event loop stops.
    void terminate();
    bool ownsRuntimeInstance() const { return ownsRuntimeInstance_; }
    bool hasTerminated() const { return terminated_; }

private:
    void startModel();
    void observePreviewRequests();
    void applicationWillTerminate();

    std::vector<std::string> arguments_;
    bool ownsRuntimeInstance_ = false;
    bool servicesStarted_ = false;
    bool terminated_ = false;
    platform::NotificationCenter::Token previewObserver_;
};

} // namespace marlet
