/*
 * Connects the update framework to the app: `start` fills in the host's callbacks, hands over the
 * driver and this object as delegate, and keeps the framework only once it runs. Until then
 * `updater_` is null and the calls that need it do nothing. The delegate methods write the outcome
 * of a check to the log and to the defaults, where the latest version is stored or removed.
 */
#include "models/Updater.hpp"

#include "common/Log.hpp"
#include "models/UpdateArchiveFetch.hpp"
#include "models/UpdateChannel.hpp"
#include "models/UpdateCheck.hpp"
#include "models/UpdateSite.hpp"
#include "models/UpdateVersion.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

Updater& Updater::shared() {
    return platform::Platform::current().shared<Updater>();
}

// Returns false before building anything when the installed version is unknown, since the host
// needs it to compare feed items.
bool Updater::start() {
    if (!UpdateCheck::installedVersion()) {
        return false;
    }
    const auto& system = platform::Desktop::current().operatingSystemVersion();
    platform::update::UpdateHost host;
    host.installedVersion = *UpdateCheck::installedVersion();
    // Joined as major.minor.patch, so 14, 5 and 0 give "14.5.0".
    host.systemVersion = std::to_string(system.major) + "." + std::to_string(system.minor) + "." +
                         std::to_string(system.patch);
    host.isNewer = [](const std::string& candidate, const std::string& reference) {
        return UpdateVersion::comesAfter(candidate, reference);
    };
    host.fetch = UpdateArchiveFetch::start;
    host.relaunch = [this](const std::filesystem::path& staged, const std::filesystem::path& place,
                           std::function<void(bool)> told) {
        // The member is looked up when the relaunch happens, not at `start`, so it may be set in
        // between. Without one the refusal is sent through the main queue, and `told` does not run
        // inside the framework's own call.
        if (!relaunch) {
            platform::DispatchQueue::main().async([told = std::move(told)] { told(false); });
            return;
        }
        relaunch(staged, place, std::move(told));
    };
    auto framework = std::make_unique<platform::update::UpdateFramework>(
        platform::Bundle::main().bundlePath(), std::move(host), *driver_, *this);
    // Set before `start`, so the framework begins with the person's choice.
    framework->setAutomaticallyChecksForUpdates(UpdateCheck::automatic());
    if (auto started = framework->start(); !started) {
        Log::write("updater: the update framework did not start (" + started.error().domain + " " +
                   std::to_string(started.error().code) + ")");
        return false;
    }
    // Stored only after a successful start: `isRunning` stays false after a failure, and the
    // framework that failed is destroyed on return.
    updater_ = std::move(framework);
    Log::write("updater: the update framework started, channel " +
               std::string(UpdateChannels::names.rawValue(UpdateChannels::current())) + ", automatic " +
               (UpdateCheck::automatic() ? "on" : "off"));
    return true;
}

bool Updater::isAvailable() const {
    return UpdateCheck::installedVersion().has_value();
}

bool Updater::updateInProgress() const {
    return updater_ && updater_->sessionInProgress();
}

void Updater::checkForUpdates() {
    if (updater_) {
        updater_->checkForUpdates();
    }
}

void Updater::checkOrOpenDownloadPage() {
    // Only a build that does not know its installed version is sent to the web page; the others
    // ask the framework.
    if (!isAvailable()) {
        platform::Desktop::current().workspace().openURL(UpdateSite::downloadPageAddress());
        return;
    }
    checkForUpdates();
}

void Updater::applyAutomaticChecks() {
    if (!updater_) {
        return;
    }
    updater_->setAutomaticallyChecksForUpdates(UpdateCheck::automatic());
    // Comes after the switch is copied, so the new cycle begins under the new setting.
    updater_->resetUpdateCycle();
}

std::set<std::string> Updater::allowedChannels() {
    return UpdateChannels::allowedFeedChannels(UpdateChannels::current());
}

void Updater::didFindValidUpdate(const platform::update::FeedItem& item) {
    (void)platform::Defaults::standard().set(UpdateCheck::latestVersionKey, item.displayVersion);
    // An item that names no channel is logged as stable.
    Log::write("updater: found " + item.displayVersion + " (" + item.channel.value_or("stable") + ")");
}

void Updater::didNotFindUpdate() {
    (void)platform::Defaults::standard().remove(UpdateCheck::latestVersionKey);
    Log::write("updater: up to date");
}

void Updater::willRelaunchApplication() {
    // The hook is optional; when set, it hears of the relaunch before the app quits.
    if (noteServiceExit) {
        noteServiceExit("the update framework installs an update and relaunches");
    }
}

void Updater::didAbort(const platform::update::UpdateError& error) {
    Log::write("updater: aborted (" + error.domain + " " + std::to_string(error.code) + ")");
}

} // namespace marlet
