#pragma once

#include "design/MarletDialog.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Handover.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "quick/OpenAIKeychain.hpp"
#include "shell/LaunchPresentationRequest.hpp"
#include "shell/SharedCleanup.hpp"
#include "shell/SingleInstanceLock.hpp"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// The two Keychain steps of the launch's repair; the key item's own by default.
struct KeychainRepair {
    std::function<bool()> migrateFromLegacyServices = [] {
        return OpenAIKeychain::shared().migrateFromLegacyServices();
    };
    std::function<bool()> recreateTrustingApp = [] { return OpenAIKeychain::shared().recreateTrustingApp(); };
};

// The application delegate: the launch in its fixed order, the services start, the terminate
// request, termination and reopen.
class AppDelegate {
public:
    // The windows a reopen may bring back; a test gives its own.
    struct ReopenWindows {
        // Brings an active onboarding flow back; false when none is active.
        std::function<bool()> reopenOnboarding;
        std::function<bool()> settingsVisible;
        std::function<void()> bringSettingsToFront;

        static ReopenWindows live();
    };
    using RunDialog = std::function<MarletDialogResult(const MarletDialogSpecification&)>;

    static AppDelegate& shared();
    // Logs every settings file found corrupt and set aside, or found unreadable and left as it is, and
    // a keychain file set aside, while the tokens live; made before the first read of the settings.
    [[nodiscard]] static std::array<platform::NotificationCenter::Token, 3> logSettingsFiles();

    void setArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
    const std::vector<std::string>& arguments() const { return arguments_; }
    // For a copy started to take over from a running one: it says it came up once the lock file is
    // open, and an update's copy takes its place once it holds the lock.
    void setArrival(std::optional<platform::Handover::Arrival> arrival) { arrival_ = std::move(arrival); }

    // The launch sequence, run once when the event loop starts.
    void finishLaunching();
    // Runs at most once per process.
    void startServices(bool& servicesStarted, bool isSmoke);

    // Makes the running app trusted by the person's key item until that has once succeeded.
    static void repairKeychainAccessOnce(platform::Defaults& defaults, const KeychainRepair& repair = {});

    // Takes the single-instance lock; false when the process is on its way out.
    bool claimSingleInstance(LaunchPresentationRequest presentation);
    const SingleInstanceLock* singleInstanceLock() const { return singleInstanceLock_.get(); }

    // The application's terminate request: terminates unless the quit question cancels it.
    void requestTermination();
    // Ends the application: the owner's cleanup, then the event loop stops.
    void terminate();
    bool ownsRuntimeInstance() const { return ownsRuntimeInstance_; }
    bool hasTerminated() const { return terminated_; }
    // A quit came while a modal question was up; it follows once the code that asked has returned.
    bool isTerminationPending() const { return terminationPending_; }
    void setSharedCleanup(SharedCleanup cleanup) { cleanup_ = std::move(cleanup); }

    // A reopen brings back the onboarding or a visible settings window, else nothing; the answer to
    // the system is always no (it opens no window of its own).
    bool handleReopen(const ReopenWindows& windows = ReopenWindows::live());
    // The question about a sleep block left over from an earlier run that nothing will release.
    void askAboutLeftoverStayAwake(const RunDialog& run = [](const MarletDialogSpecification& dialog) {
        return MarletDialog::run(dialog);
    });

private:
    void startModel();
    void observePreviewRequests();
    void applicationWillTerminate();

    std::vector<std::string> arguments_;
    std::optional<platform::Handover::Arrival> arrival_;
    std::unique_ptr<SingleInstanceLock> singleInstanceLock_;
    bool ownsRuntimeInstance_ = false;
    bool servicesStarted_ = false;
    bool terminated_ = false;
    bool terminationPending_ = false;
    SharedCleanup cleanup_ = SharedCleanup::live();
    platform::NotificationCenter::Token previewObserver_;
};

} // namespace marlet
