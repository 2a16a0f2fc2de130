/*
 * Turns the update framework's calls into states of one update window and the window's actions
 * into the replies the framework waits for. A run goes from a check to an offer, then download,
 * extraction, ready and installing, and it can leave early through not found, an error or a
 * dismissal. cancellation_ holds the cancel callback of the step in progress, and found_ holds the
 * open offer so that late release notes can be drawn into it. Window handlers capture the driver
 * weakly, because the driver owns the window and a strong capture kept there could form a cycle.
 */
#include "models/MarletUpdateDriver.hpp"

#include "common/Log.hpp"
#include "models/UpdateCheck.hpp"
#include "models/UpdateNotes.hpp"
#include "models/UpdateSite.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <limits>

namespace marlet {

namespace {

namespace Action = UpdateWindowAction;
using platform::update::UpdateError;

// The window state takes signed counts. Clamping to this before the cast keeps a huge unsigned
// count from turning negative.
constexpr std::uint64_t largestShownCount = std::numeric_limits<std::int64_t>::max();

std::string errorText(const UpdateError& error) {
    return error.domain + " " + std::to_string(error.code);
}

void openInBrowser(const std::string& address) {
    platform::Desktop::current().workspace().openURL(address);
}

} // namespace

std::string MarletUpdateDriver::siteAddress(const std::optional<std::string>& informationAddress) {
    // The address comes from the network: only a web page may reach the browser.
    if (informationAddress && informationAddress->starts_with("https://")) {
        return *informationAddress;
    }
    return UpdateSite::downloadPageAddress();
}

// Answered at once from the stored setting without opening a window; the profile is always
// declined.
void MarletUpdateDriver::showPermissionRequest(std::function<void(bool, bool)> reply) {
    reply(UpdateCheck::automatic(), false);
}

void MarletUpdateDriver::showUserInitiatedUpdateCheck(std::function<void()> cancel) {
    cancellation_ = std::move(cancel);
    windows_.show(UpdateWindowState::Checking{}, true, [weak = weak_from_this()](const std::string&) {
        if (auto driver = weak.lock()) {
            driver->cancelAndClose();
        }
    });
}

// The callback is moved out of the member before it runs. If it leads back into a method that
// assigns cancellation_, the function being executed is not destroyed, and a second close finds
// nothing left to cancel.
void MarletUpdateDriver::cancelAndClose() {
    if (auto cancel = std::exchange(cancellation_, nullptr)) {
        cancel();
    }
    windows_.close();
}

// Handler for states with nothing to answer: whatever the action, it closes the window and tells
// the framework nothing.
std::function<void(const std::string&)> MarletUpdateDriver::closing() {
    return [weak = weak_from_this()](const std::string&) {
        if (auto driver = weak.lock()) {
            driver->windows_.close();
        }
    };
}

// Builds the offer once and keeps both its state and its handler, so showUpdateReleaseNotes can
// show it again with the same reply attached.
void MarletUpdateDriver::showUpdateFound(const platform::update::FeedItem& item, bool userInitiated,
                                         std::function<void(UpdateChoice)> reply) {
    // The check is over, so its cancel callback must not be run by a later close.
    cancellation_ = nullptr;
    // The download calls carry no version, so redraw takes it from here.
    version_ = item.displayVersion;
    UpdateWindowState::Found state{item.displayVersion, UpdateCheck::installedVersion().value_or(""),
                                   UpdateNotes::displayLines(item.description, item.descriptionFormat),
                                   item.informationOnly()};
    // The item is only a reference here and the person answers later, so the handler keeps its own
    // copies of what it needs.
    auto handler = [weak = weak_from_this(), version = item.displayVersion,
                    informationOnly = item.informationOnly(), address = item.informationAddress,
                    reply = std::move(reply)](const std::string& action) {
        auto driver = weak.lock();
        if (!driver) {
            return;
        }
        // The offer ends with the first answer, whichever it is. Release notes that arrive
        // afterwards find no offer and do not bring it back.
        driver->found_.reset();
        // An install action on an information-only item matches no named branch and falls through
        // to the last one, which dismisses. A real install leaves the window open for the download
        // states.
        if (action == Action::install && !informationOnly) {
            Log::write("updater: install " + version);
            reply(UpdateChoice::install);
        } else if (action == Action::openSite) {
            reply(UpdateChoice::dismiss);
            driver->windows_.close();
            openInBrowser(siteAddress(address));
        } else if (action == Action::skip) {
            Log::write("updater: skip " + version);
            reply(UpdateChoice::skip);
            driver->windows_.close();
        } else {
            reply(UpdateChoice::dismiss);
            driver->windows_.close();
        }
    };
    // Must be stored before showOffer, which reads found_ without checking it.
    found_ = Offer{std::move(state), std::move(handler)};
    showOffer(userInitiated);
}

// Requires found_ to hold an offer; both callers make sure of that first.
void MarletUpdateDriver::showOffer(bool userInitiated) {
    windows_.show(found_->state, userInitiated, found_->handler);
}

void MarletUpdateDriver::showUpdateReleaseNotes(const std::string& data, const std::string& mimeType) {
    // Notes are added only to an offer that is still open and visible. Notes that came with the
    // item win over the ones loaded separately.
    if (!found_ || !windows_.isVisible() || !found_->state.notes.empty()) {
        return;
    }
    // Undecodable notes are dropped and the offer stays as it is.
    if (!platform::Text::isValidUtf8(data)) {
        return;
    }
    std::optional<std::string> format;
    if (mimeType == "text/html") {
        format = "html";
    }
    found_->state.notes = UpdateNotes::displayLines(data, format);
    // Passed as not user-initiated, since the person did not ask for this refresh.
    showOffer(false);
}

void MarletUpdateDriver::showUpdateReleaseNotesFailed(const UpdateError& error) {
    Log::write("updater: release notes not loaded (" + errorText(error) + ")");
}

void MarletUpdateDriver::showUpdateNotFound(const UpdateError&, const platform::update::NoUpdateInfo& info,
                                            std::function<void()> acknowledgement) {
    cancellation_ = nullptr;
    std::string latest = info.latest ? info.latest->displayVersion : "";
    UpdateWindowState::UpToDate state{UpdateCheck::installedVersion().value_or(""),
                                      UpdateNoUpdateReason::fromCode(info.reasonCode, latest)};
    windows_.show(
        state, true,
        [weak = weak_from_this(), acknowledgement = std::move(acknowledgement)](const std::string&) {
            if (auto driver = weak.lock()) {
                driver->windows_.close();
            }
            // Outside the weak lock, so the framework gets its acknowledgement even when the
            // driver is already gone.
            acknowledgement();
        });
}

// Ends the run whatever step it was in: both the cancel callback and the offer are dropped before
// anything is shown. Quiet errors are logged and acknowledged without a failure window.
void MarletUpdateDriver::showUpdaterError(const UpdateError& error, std::function<void()> acknowledgement) {
    cancellation_ = nullptr;
    found_.reset();
    Log::write("updater: error shown (" + errorText(error) + ")");
    if (UpdateFailures::isQuiet(error.domain, error.code)) {
        windows_.close();
        acknowledgement();
        return;
    }
    windows_.show(
        UpdateWindowState::Failed{UpdateFailures::classify(error.domain, error.code)}, false,
        [weak = weak_from_this(), acknowledgement = std::move(acknowledgement)](const std::string& action) {
            if (auto driver = weak.lock()) {
                driver->windows_.close();
            }
            // The framework is released before the browser opens, and only the download action
            // opens it.
            acknowledgement();
            if (action == Action::downloadSite) {
                openInBrowser(UpdateSite::downloadPageAddress());
            }
        });
}

void MarletUpdateDriver::showDownloadInitiated(std::function<void()> cancel) {
    cancellation_ = std::move(cancel);
    expected_ = 0;
    received_ = 0;
    // No real figure is negative, so -1 makes the first redraw go through even at zero bytes.
    drawnPercent_ = -1;
    redraw();
}

void MarletUpdateDriver::showDownloadDidReceiveExpectedContentLength(std::uint64_t length) {
    expected_ = length;
    // The figure changes from MiB to percent here. Without the reset, 0 MiB already drawn would
    // equal 0 percent and the newly known size would not appear.
    drawnPercent_ = -1;
    redraw();
}

// The length is that of one chunk, not a running total, so it is added up.
void MarletUpdateDriver::showDownloadDidReceiveData(std::uint64_t length) {
    received_ += length;
    redraw();
}

// Shows the window only when the whole figure changes, not for each chunk. With 50 of 200 MiB
// received the figure is 25, and it stays 25 until 52 MiB. With the size unknown, 3.5 MiB gives 3.
// Received is capped at expected, so the figure cannot pass 100.
void MarletUpdateDriver::redraw() {
    // Wide enough that a hundred times any count cannot overflow.
    using Wide = unsigned __int128;
    const auto figure = static_cast<std::int64_t>(
        expected_ > 0 ? Wide{std::min(expected_, received_)} * 100 / expected_ : received_ / redrawBytes);
    if (figure == drawnPercent_) {
        return;
    }
    drawnPercent_ = figure;
    UpdateWindowState::Downloading state{version_,
                                         static_cast<std::int64_t>(std::min(received_, largestShownCount)),
                                         static_cast<std::int64_t>(std::min(expected_, largestShownCount))};
    windows_.show(state, false, [weak = weak_from_this()](const std::string&) {
        if (auto driver = weak.lock()) {
            driver->cancelAndClose();
        }
    });
}

void MarletUpdateDriver::showDownloadDidStartExtractingUpdate() {
    // From here on closing the window no longer cancels anything; it only hides the progress.
    cancellation_ = nullptr;
    drawnPercent_ = -1;
    windows_.show(UpdateWindowState::Preparing{}, false, closing());
}

void MarletUpdateDriver::showExtractionReceivedProgress(double progress) {
    // Truncated to a whole percent: 0.425 gives 42, and 0.428 draws nothing new. The reset at the
    // start of extraction lets a progress of 0 through.
    const auto figure = static_cast<std::int64_t>(progress * 100);
    if (figure == drawnPercent_) {
        return;
    }
    drawnPercent_ = figure;
    windows_.show(UpdateWindowState::Preparing{progress}, false, closing());
}

// Only the restart action installs, and it leaves the window open for the installing state. Any
// other action, a plain close included, is answered with dismiss.
void MarletUpdateDriver::showReadyToInstallAndRelaunch(std::function<void(UpdateChoice)> reply) {
    windows_.show(UpdateWindowState::Ready{}, false,
                  [weak = weak_from_this(), reply = std::move(reply)](const std::string& action) {
                      if (action == Action::restart) {
                          reply(UpdateChoice::install);
                          return;
                      }
                      reply(UpdateChoice::dismiss);
                      if (auto driver = weak.lock()) {
                          driver->windows_.close();
                      }
                  });
}

void MarletUpdateDriver::showInstallingUpdate(bool, std::function<void()>) {
    windows_.show(UpdateWindowState::Installing{}, false, closing());
}

void MarletUpdateDriver::showUpdateInstalledAndRelaunched(bool, std::function<void()> acknowledgement) {
    windows_.close();
    acknowledgement();
}

void MarletUpdateDriver::showUpdateInFocus() {
    windows_.focus();
}

// Drops the cancel callback without calling it, because here the framework is the one ending the
// run.
void MarletUpdateDriver::dismissUpdateInstallation() {
    cancellation_ = nullptr;
    found_.reset();
    windows_.close();
}

} // namespace marlet
