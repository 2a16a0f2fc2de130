/*
 * Holds the state that links separate framework calls into one update run: the window, the pending
 * cancel callback, the download counters and the open offer. The driver has to be owned by a
 * shared_ptr. Otherwise weak_from_this yields an empty pointer, and window actions that go through
 * it do nothing.
 */
#pragma once

#include "models/UpdateWindows.hpp"
#include "platform/update/UpdateFramework.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

// The app's own user driver of the update framework: each call becomes a state of the update window,
// each answer the reply the framework waits for. Main thread.
class MarletUpdateDriver : public platform::update::UserDriver,
                           public std::enable_shared_from_this<MarletUpdateDriver> {
public:
    using UpdateChoice = platform::update::UpdateChoice;
    static constexpr std::uint64_t redrawBytes = 1048576; // per MiB while the size is unknown

    void showPermissionRequest(std::function<void(bool automaticChecks, bool sendProfile)> reply) override;
    void showUserInitiatedUpdateCheck(std::function<void()> cancel) override;
    void showUpdateFound(const platform::update::FeedItem& item, bool userInitiated,
                         std::function<void(UpdateChoice)> reply) override;
    void showUpdateReleaseNotes(const std::string& data, const std::string& mimeType) override;
    void showUpdateReleaseNotesFailed(const platform::update::UpdateError& error) override;
    void showUpdateNotFound(const platform::update::UpdateError& error,
                            const platform::update::NoUpdateInfo& info,
                            std::function<void()> acknowledgement) override;
    void showUpdaterError(const platform::update::UpdateError& error,
                          std::function<void()> acknowledgement) override;
    void showDownloadInitiated(std::function<void()> cancel) override;
    void showDownloadDidReceiveExpectedContentLength(std::uint64_t length) override;
    void showDownloadDidReceiveData(std::uint64_t length) override;
    void showDownloadDidStartExtractingUpdate() override;
    void showExtractionReceivedProgress(double progress) override;
    void showReadyToInstallAndRelaunch(std::function<void(UpdateChoice)> reply) override;
    void showInstallingUpdate(bool applicationTerminated,
                              std::function<void()> retryTerminatingApplication) override;
    void showUpdateInstalledAndRelaunched(bool relaunched, std::function<void()> acknowledgement) override;
    void showUpdateInFocus() override;
    void dismissUpdateInstallation() override;

    UpdateWindows& windows() { return windows_; }

    // Where "open-site" goes: the item's own address only over https, else the download page.
    static std::string siteAddress(const std::optional<std::string>& informationAddress);

private:
    // What is needed to show the same offer twice: the state to draw and the handler that carries
    // the framework's reply.
    struct Offer {
        UpdateWindowState::Found state;
        std::function<void(const std::string&)> handler;
    };

    // Call after the counters change; it does nothing if the visible figure stays the same.
    void redraw();
    void showOffer(bool userInitiated);
    // For states whose work can still be stopped, the check and the download; closing() serves the
    // later ones.
    void cancelAndClose();
    std::function<void(const std::string&)> closing();

    UpdateWindows windows_;
    // Set while a check or a download runs, empty otherwise.
    std::function<void()> cancellation_;
    // Version of the last item offered, shown during its download.
    std::string version_;
    // 0 means the size is not known, which switches the figure to MiB.
    std::uint64_t expected_ = 0;
    std::uint64_t received_ = 0;
    // Last figure drawn: download percent, MiB received or extraction percent, depending on the
    // step. Set it to -1 whenever the meaning changes, to force the next draw.
    std::int64_t drawnPercent_ = -1;
    // Present from the moment an update is shown until it is answered, fails or is dismissed.
    std::optional<Offer> found_;
};

} // namespace marlet
