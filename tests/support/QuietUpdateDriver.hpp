/*
 * Gives the update framework a user driver and a delegate that need no person. The driver replies
 * to the permission request at once, inside the call; its other overrides are empty, so callbacks
 * handed to them are dropped uncalled. The delegate returns a stored set of channels and ignores
 * the events it is told of. Both answers are plain fields read at the moment of the call, so a
 * change to them counts from the next question on.
 */
#pragma once

#include "platform/update/UpdateFramework.hpp"

#include <set>
#include <string>

namespace marlet::testing {

// A user driver that answers the permission request and otherwise shows nothing, for tests and
// benchmarks of the update framework's own logic.
struct QuietUpdateDriver : platform::update::UserDriver {
    bool automaticChecks = true; // the answer to the permission request

    void showPermissionRequest(std::function<void(bool, bool)> reply) override {
        // Only the first value follows the field; the second is false whatever the field holds.
        reply(automaticChecks, false);
    }
    void showUserInitiatedUpdateCheck(std::function<void()>) override {}
    // The choice callback is dropped, so an update that is found gets no choice from this driver.
    void showUpdateFound(const platform::update::FeedItem&, bool,
                         std::function<void(platform::update::UpdateChoice)>) override {}
    void showUpdateReleaseNotes(const std::string&, const std::string&) override {}
    void showUpdateReleaseNotesFailed(const platform::update::UpdateError&) override {}
    void showUpdateNotFound(const platform::update::UpdateError&, const platform::update::NoUpdateInfo&,
                            std::function<void()>) override {}
    void showUpdaterError(const platform::update::UpdateError&, std::function<void()>) override {}
    void showDownloadInitiated(std::function<void()>) override {}
    void showDownloadDidReceiveExpectedContentLength(std::uint64_t) override {}
    void showDownloadDidReceiveData(std::uint64_t) override {}
    void showDownloadDidStartExtractingUpdate() override {}
    void showExtractionReceivedProgress(double) override {}
    void showReadyToInstallAndRelaunch(std::function<void(platform::update::UpdateChoice)>) override {}
    void showInstallingUpdate(bool, std::function<void()>) override {}
    void showUpdateInstalledAndRelaunched(bool, std::function<void()>) override {}
    void showUpdateInFocus() override {}
    void dismissUpdateInstallation() override {}
};

// A delegate that allows `channels` and otherwise takes no note.
struct ChannelUpdateDelegate : platform::update::UpdaterDelegate {
    // Empty by default, so no channel is named until a test fills it.
    std::set<std::string> channels;

    std::set<std::string> allowedChannels() override { return channels; }
    void didFindValidUpdate(const platform::update::FeedItem&) override {}
    void didNotFindUpdate() override {}
    void willRelaunchApplication() override {}
    void didAbort(const platform::update::UpdateError&) override {}
};

} // namespace marlet::testing
