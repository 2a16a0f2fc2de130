#pragma once

#include "platform/runtime/RunLoop.hpp"
#include "platform/update/UpdateError.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace marlet::platform::update {

// One item of the signed feed.
struct FeedItem {
    std::string version;                // compared with the installed version
    std::string displayVersion;         // shown to the person
    std::optional<std::string> channel; // none: the default channel
    std::string minimumSystemVersion;
    std::string archiveURL; // empty for an information-only item
    std::int64_t archiveLength = 0;
    std::string archiveSHA256;
    std::string archiveSignature; // Ed25519 over the archive, base64
    std::string description;
    std::optional<std::string> descriptionFormat; // "html", "markdown" or none
    std::optional<std::string> informationAddress;

    bool informationOnly() const { return archiveURL.empty(); }
};

// The three answers to an offer or to a finished download.
enum class UpdateChoice { install, skip, dismiss };

// What the framework tells when it has nothing to offer: the newest item it saw and why not.
struct NoUpdateInfo {
    std::optional<FeedItem> latest;
    std::optional<int> reasonCode; // 2 newer than latest, 3 system too old, 4 nothing for this machine
};

// Every question to the person and every step of an update run; called on the main thread.
class UserDriver {
public:
    virtual ~UserDriver() = default;
    virtual void showPermissionRequest(std::function<void(bool automaticChecks, bool sendProfile)> reply) = 0;
    virtual void showUserInitiatedUpdateCheck(std::function<void()> cancel) = 0;
    virtual void showUpdateFound(const FeedItem& item, bool userInitiated,
                                 std::function<void(UpdateChoice)> reply) = 0;
    virtual void showUpdateReleaseNotes(const std::string& data, const std::string& mimeType) = 0;
    virtual void showUpdateReleaseNotesFailed(const UpdateError& error) = 0;
    virtual void showUpdateNotFound(const UpdateError& error, const NoUpdateInfo& info,
                                    std::function<void()> acknowledgement) = 0;
    virtual void showUpdaterError(const UpdateError& error, std::function<void()> acknowledgement) = 0;
    virtual void showDownloadInitiated(std::function<void()> cancel) = 0;
    virtual void showDownloadDidReceiveExpectedContentLength(std::uint64_t length) = 0;
    virtual void showDownloadDidReceiveData(std::uint64_t length) = 0;
    virtual void showDownloadDidStartExtractingUpdate() = 0;
    virtual void showExtractionReceivedProgress(double progress) = 0;
    virtual void showReadyToInstallAndRelaunch(std::function<void(UpdateChoice)> reply) = 0;
    virtual void showInstallingUpdate(bool applicationTerminated,
                                      std::function<void()> retryTerminatingApplication) = 0;
    virtual void showUpdateInstalledAndRelaunched(bool relaunched, std::function<void()> acknowledgement) = 0;
    virtual void showUpdateInFocus() = 0;
    virtual void dismissUpdateInstallation() = 0;
};

// The host's answers and the reports it is given; called on the main thread.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    // Channels offered besides the default one.
    virtual std::set<std::string> allowedChannels() = 0;
    virtual void didFindValidUpdate(const FeedItem& item) = 0;
    virtual void didNotFindUpdate() = 0;
    virtual void willRelaunchApplication() = 0;
    virtual void didAbort(const UpdateError& error) = 0;
};

// How an archive fetch ended.
enum class FetchOutcome { ok, cancelled, length, digest, failed };

// A transfer of the archive into `destination`, checked for `length` and `sha256` before it lands.
// The callbacks come on the main thread; the result cancels it.
struct ArchiveFetch {
    std::string url;
    std::filesystem::path destination;
    std::int64_t length = 0;
    std::string sha256;
    std::function<void(std::uint64_t expected)> onExpectedLength;
    std::function<void(std::uint64_t bytes)> onData;
    std::function<void(FetchOutcome)> onDone;
};

// What the host gives the framework besides its bundle.
struct UpdateHost {
    std::string installedVersion;
    std::string systemVersion;
    // Whether `candidate` is a newer version than `reference`.
    std::function<bool(const std::string& candidate, const std::string& reference)> isNewer;
    std::function<std::function<void()>(ArchiveFetch)> fetch;
    // Starts the new copy from the bundle where it was staged, to take `place` once it holds the lock,
    // and tells on the main queue whether it came up; then this copy quits and the new one takes over
    // (Handover). The caller's thread never waits.
    std::function<void(const std::filesystem::path& staged, const std::filesystem::path& place,
                       std::function<void(bool cameUp)> told)>
        relaunch;
};

// The update framework: checks the signed feed named by the host bundle's Info dictionary, offers
// through the driver, downloads, verifies and installs. Main thread.
class UpdateFramework {
public:
    // The Info keys of the host bundle.
    static constexpr std::string_view feedAddressKey = "MarletUpdateFeedURL";
    static constexpr std::string_view publicKeyKey = "MarletUpdatePublicEDKey";

    static constexpr std::size_t maxFeedBytes = 4 * 1024 * 1024;
    static constexpr double checkInterval = 86400;

    UpdateFramework(std::filesystem::path hostBundle, UpdateHost host, UserDriver& driver,
                    UpdaterDelegate& delegate);
    ~UpdateFramework();
    UpdateFramework(const UpdateFramework&) = delete;
    UpdateFramework& operator=(const UpdateFramework&) = delete;

    // Fails without a feed address and a valid public key in the host bundle.
    std::expected<void, UpdateError> start();

    bool automaticallyChecksForUpdates() const { return automaticChecks_; }
    void setAutomaticallyChecksForUpdates(bool on) { automaticChecks_ = on; }
    // Starts the daily schedule afresh from now.
    void resetUpdateCycle();
    void checkForUpdates();
    bool sessionInProgress() const { return session_ != nullptr; }

    // The newest item of the allowed channels newer than the installed version, or why there is none.
    struct Choice {
        std::optional<FeedItem> offer;
        NoUpdateInfo none;
    };
    Choice choose(const std::vector<FeedItem>& items) const;
    // The items of a signed feed, or the feed's error.
    std::expected<std::vector<FeedItem>, UpdateError> readFeed(const std::string& body,
                                                               const std::string& signature) const;

private:
    struct Session;
    void runCheck(bool userInitiated);
    void fetchFeed(std::shared_ptr<Session> session);
    void offer(std::shared_ptr<Session> session, const std::vector<FeedItem>& items);
    void download(std::shared_ptr<Session> session);
    void prepare(std::shared_ptr<Session> session);
    void install(std::shared_ptr<Session> session);
    void fail(const std::shared_ptr<Session>& session, const UpdateError& error);
    void end(const std::shared_ptr<Session>& session);
    void scheduleCheck(double delay);

    std::filesystem::path hostBundle_;
    UpdateHost host_;
    std::shared_ptr<Session> session_;
    std::shared_ptr<Timer> timer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    UserDriver& driver_;
    UpdaterDelegate& delegate_;
    bool started_ = false;
    bool automaticChecks_ = false;
    std::string feedAddress_;
    std::string publicKey_;
};

} // namespace marlet::platform::update
