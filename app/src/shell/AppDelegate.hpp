#pragma once

#include "design/MarletDialog.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Handover.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "quick/OpenAIKeychain.hpp"
#include "shell/IdentityMigration.hpp"
#include "shell/LaunchEnd.hpp"
#include "shell/LaunchHooks.hpp"
#include "shell/LaunchPresentationRequest.hpp"
#include "shell/SharedCleanup.hpp"
#include "shell/SingleInstanceLock.hpp"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The two Keychain steps of the launch's repair; the key item's own by default.
struct KeychainRepair {
    std::function<bool()> migrateFromLegacyServices = [] {
        return OpenAIKeychain::shared().migrateFromLegacyServices();
    };
    std::function<bool()> recreateTrustingApp = [] { return OpenAIKeychain::shared().recreateTrustingApp(); };
};

// The application delegate: the launch in its fixed order, one table of named steps, the services
// start, the terminate request, termination and reopen.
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
    // Logs every settings file found corrupt and set aside, or found unreadable and left as it is, a
    // write of the settings that failed, and a keychain file set aside, while the tokens live; made
    // before the first read of the settings.
    [[nodiscard]] static std::array<platform::NotificationCenter::Token, 4> logSettingsFiles();

    void setArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
    const std::vector<std::string>& arguments() const { return arguments_; }
    // For a copy started to take over from a running one: it says it came up once the lock file is
    // open, an update's copy takes its place once it holds the lock, and its keeper lets go once the
    // launch ran.
    void setArrival(std::optional<platform::Handover::Arrival> arrival) { arrival_ = std::move(arrival); }
    // For a copy its keeper started again after a new copy that did not run: how that one ended.
    void setFailedCopy(std::optional<platform::Handover::Failure> failure) { failedCopy_ = failure; }
    void setHooks(LaunchHooks hooks) { hooks_ = std::move(hooks); }

    // The launch sequence, run once when the event loop starts: each step of launchSteps in turn,
    // until one ends the launch (the lock not taken, a service mode, an update handed back).
    void finishLaunching();
    // The names of the launch's steps, in their order.
    static std::vector<std::string_view> launchStepNames();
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
    // One step of the launch; false when the launch goes no further.
    struct LaunchStep {
        std::string_view name;
        bool (AppDelegate::*run)();
    };
    static const std::vector<LaunchStep>& launchSteps();
    void runLaunchSteps(std::vector<LaunchStep>::const_iterator from);
    // A version put back at the place could not be handed over to: this launch goes on after its
    // updates' step, telling what it put back.
    void goOnAfterUpdates();
    bool installHandlers();
    bool takeLock();
    bool settleUpdates();
    bool runServiceModes();
    bool checkLog();
    bool migrateIdentity();
    bool becomeRuntimeOwner();
    bool settleLaunchAtLogin();
    bool writeBuildLines();
    bool recoverAudioDucking();
    bool restoreAccount();
    bool beginCrashRecord();
    bool startUpdater();
    bool applyAppearance();
    bool installDeathHandlers();
    bool sweepOrphans();
    bool scheduleHousekeeping();
    bool startWatches();
    bool buildStatusMenu();
    bool applyPresence();
    bool decideOnboarding();
    bool recordAccessibility();
    bool restoreStayAwake();
    bool startServicesStep();
    bool registerServicesAndArrival();
    bool drawSettingsAhead();
    // Once the launch ran (LaunchEnd): what waited on it lets go, and this launch holds neither again.
    void ran();
    // Tells the person of a new version set aside, or of a new copy that did not run.
    void tellOfFailedCopy();

    void startModel();
    void observePreviewRequests();
    void applicationWillTerminate();

    std::vector<std::string> arguments_;
    LaunchHooks hooks_;
    std::optional<platform::Handover::Arrival> arrival_;
    std::optional<platform::Handover::Failure> failedCopy_;
    // Where an update on trial in this launch takes the place.
    std::optional<std::filesystem::path> trialPlace_;
    LaunchEnd launchEnd_;
    LaunchPresentationRequest presentation_ = LaunchPresentationRequest::automatic;
    bool isSmoke_ = false;
    IdentityMigrationReport migration_;
    std::unique_ptr<SingleInstanceLock> singleInstanceLock_;
    bool ownsRuntimeInstance_ = false;
    bool servicesStarted_ = false;
    bool terminated_ = false;
    bool terminationPending_ = false;
    SharedCleanup cleanup_ = SharedCleanup::live();
    platform::NotificationCenter::Token previewObserver_;
};

} // namespace marlet
