#pragma once

#include "models/MarletUpdateDriver.hpp"
#include "platform/foundation/Handover.hpp"
#include "platform/update/BundleInstaller.hpp"
#include "platform/update/UpdateFramework.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace marlet {

// The one owner of the update framework: starts it with the app's own driver, answers its delegate
// questions and keeps the found version where the daily check keeps it. Main thread.
class Updater : public platform::update::UpdaterDelegate {
public:
    static Updater& shared();

    // What the shell hands in: marking the coming quit as a service exit.
    std::function<void(std::string_view reason)> noteServiceExit;
    // Starts the new copy from the staged bundle, to take the place once it holds the lock, and tells
    // whether it came up.
    decltype(platform::update::UpdateHost::relaunch) relaunch;

    // A new copy of an update that could not take its place: where it runs, and the place that keeps
    // the installed version.
    struct NotInPlace {
        std::filesystem::path running;
        std::filesystem::path place;
    };
    // What a launch that holds the lock found of updates beside its bundle, and did.
    struct Settled {
        std::optional<NotInPlace> notInPlace;
        // This launch is a new version's trial: the version it replaced stays beside the place until the
        // launch ran (endTrial).
        bool onTrial = false;
        // This copy is a new version that did not run, now kept aside: the version put back at this
        // place takes over from it, and this launch goes no further.
        std::optional<std::filesystem::path> handBackTo;
    };
    // At every launch that holds the lock, each told in the log: the new copy of an update (`place`
    // given) notes its trial and takes its place; a launch that finds a trial whose copy did not run
    // (`failure` says how it ended, when its keeper saw it) puts the replaced version back in one
    // exchange and keeps the new one aside; a trial whose copy quit in order goes on in the next launch
    // of it; and what an interrupted or finished update left beside the place goes. When the new copy
    // could not take its place it runs on from where it was staged, whole, and so does the installed
    // bundle at the place: the answer names both, for the person.
    static Settled settleAtLaunch(const std::optional<std::filesystem::path>& place,
                                  const std::optional<platform::Handover::Failure>& failure = std::nullopt);
    // The launch on trial at `place` ran: nothing brings the replaced version back, and it goes.
    static void endTrial(const std::filesystem::path& place, double quietSpell);
    // The launch on trial at `place` quits in order before it ran.
    static void noteTrialQuit(const std::filesystem::path& place);
    // A new version kept aside beside the running bundle that the person has not heard of: noted as
    // told, as this returns it.
    static std::optional<platform::update::BundleInstaller::SetAside> takeUntoldSetAside();

    // False in a developer build, or when the framework does not start (then without a retry).
    bool start();
    // Whether this build knows its installed version.
    bool isAvailable() const;
    bool updateInProgress() const;
    // The framework started and checks on its own.
    bool isRunning() const { return updater_ != nullptr; }
    void checkForUpdates();
    void checkOrOpenDownloadPage();
    // Copies the automatic switch and starts the schedule afresh.
    void applyAutomaticChecks();

    std::set<std::string> allowedChannels() override;
    void didFindValidUpdate(const platform::update::FeedItem& item) override;
    void didNotFindUpdate() override;
    void willRelaunchApplication() override;
    void didAbort(const platform::update::UpdateError& error) override;

    const std::shared_ptr<MarletUpdateDriver>& driver() const { return driver_; }

private:
    std::unique_ptr<platform::update::UpdateFramework> updater_;
    std::shared_ptr<MarletUpdateDriver> driver_ = std::make_shared<MarletUpdateDriver>();
};

} // namespace marlet
