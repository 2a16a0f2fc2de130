/*
 * Drives an update from the feed to the start of the new copy, one session at a time. A check
 * fetches the feed and its signature, picks an item, offers it, downloads and verifies the
 * archive, unpacks it and asks the host to start the staged bundle. Steps that wait for a transfer
 * or an answer go on in callbacks, which carry the shared Session and compare it with session_ to
 * notice that it has ended meanwhile. A session closes through end, directly or by way of fail,
 * which also deletes its staging folder. The exchange of the bundles is not done here but by the
 * new copy.
 */
#include "platform/update/UpdateFramework.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/update/ArchiveUnpacker.hpp"
#include "platform/update/BundleInstaller.hpp"

#include <algorithm>
#include <fstream>

namespace marlet::platform::update {

namespace fs = std::filesystem;

// State of one check, held by session_ and by the callbacks waiting on it, so it outlives its end
// until the last of them is gone. Its address is its identity: a callback whose session is no
// longer session_ is stale.
struct UpdateFramework::Session {
    // Decides whether finding no update is shown to the person or passes without a message.
    bool userInitiated = false;
    // Set in offer once there is something to install; the download and everything after it read
    // it without testing.
    std::optional<FeedItem> item;
    // Empty until download names the folder, and emptied again when the new copy takes it over.
    // While it holds a path, end deletes that folder.
    fs::path staging;
    // Callable only while the archive's transfer is running.
    std::function<void()> cancelFetch;
};

namespace {

// A key that is absent gives notConfigured; one that is present but does not decode, or decodes to
// the wrong size, gives badPublicKey.
std::expected<std::string, UpdateError> feedPublicKey(const Json& info) {
    auto text = jsonString(info, UpdateFramework::publicKeyKey);
    auto key = text ? Crypto::base64Decode(*text) : std::unexpected(Crypto::DecodeError::badLength);
    if (!key || key->size() != Crypto::ed25519KeySize) {
        return std::unexpected(UpdateError::of(
            text ? UpdateErrorCode::badPublicKey : UpdateErrorCode::notConfigured, "no usable public key"));
    }
    return *key;
}

// Only the version is required of every entry. The other fields get defaults, and the display
// version falls back to the version itself.
std::optional<FeedItem> feedItem(const Json& entry) {
    FeedItem item;
    auto version = jsonString(entry, "version");
    if (!version) {
        return std::nullopt;
    }
    item.version = *version;
    item.displayVersion = jsonString(entry, "displayVersion").value_or(*version);
    item.channel = jsonString(entry, "channel");
    item.minimumSystemVersion = jsonString(entry, "minimumSystemVersion").value_or("");
    item.archiveURL = jsonString(entry, "url").value_or("");
    item.archiveLength = jsonInt(entry, "length").value_or(0);
    item.archiveSHA256 = jsonString(entry, "sha256").value_or("");
    item.archiveSignature = jsonString(entry, "signature").value_or("");
    item.description = jsonString(entry, "description").value_or("");
    item.descriptionFormat = jsonString(entry, "descriptionFormat");
    item.informationAddress = jsonString(entry, "informationAddress");
    // An installable item names everything its archive is checked against.
    if (!item.archiveURL.empty() && (item.archiveLength <= 0 || item.archiveSHA256.size() != 64)) {
        // An entry with a url needs a length above 0 and a digest of 64 characters, the hex form
        // of SHA-256's 32 bytes; prepare counts on that size. An entry without a url passes
        // without either.
        return std::nullopt;
    }
    return item;
}

} // namespace

UpdateFramework::UpdateFramework(fs::path hostBundle, UpdateHost host, UserDriver& driver,
                                 UpdaterDelegate& delegate)
    : hostBundle_(std::move(hostBundle)), host_(std::move(host)), driver_(driver), delegate_(delegate) {}

// Pending callbacks hold their own copy of alive_ and read it before they touch the object, so
// clearing it here turns them into no-ops after destruction.
UpdateFramework::~UpdateFramework() {
    *alive_ = false;
    if (timer_) {
        timer_->invalidate();
    }
}

// Nothing is stored until both the address and the key have passed, so after a failure started_
// stays false and neither a manual nor a timed check runs. A bundle that can't be opened is
// treated as one with an empty Info dictionary and reports the missing address.
std::expected<void, UpdateError> UpdateFramework::start() {
    auto bundle = Bundle::open(hostBundle_);
    const Json info = bundle ? bundle->infoDictionary() : Json::object();
    auto address = jsonString(info, feedAddressKey);
    // The https test comes on top of the general address test: a plain http address is refused as
    // not configured.
    if (!address || !Http::isHttpAddress(*address) || !address->starts_with("https://")) {
        return std::unexpected(UpdateError::of(UpdateErrorCode::notConfigured, "no feed address"));
    }
    auto key = feedPublicKey(info);
    if (!key) {
        return std::unexpected(key.error());
    }
    feedAddress_ = *address;
    publicKey_ = *key;
    started_ = true;
    // The answer may come at any later time; until it does, automaticChecks_ keeps the value it
    // has. The second argument is not used.
    driver_.showPermissionRequest([this, alive = alive_](bool automaticChecks, bool) {
        if (*alive) {
            automaticChecks_ = automaticChecks;
        }
    });
    resetUpdateCycle();
    return {};
}

// Starts the wait over from now, which puts off the next timed check by a full interval. Before
// start it does nothing.
void UpdateFramework::resetUpdateCycle() {
    if (started_) {
        scheduleCheck(checkInterval);
    }
}

// The old timer is invalidated first, so repeated resets leave one timer running, not several.
void UpdateFramework::scheduleCheck(double delay) {
    if (timer_) {
        timer_->invalidate();
    }
    timer_ = Timer::make(checkInterval, true, [this, alive = alive_](Timer&) {
        // A tick that meets an open session, or finds automatic checks off, is dropped and not
        // queued.
        if (*alive && automaticChecks_ && !session_) {
            runCheck(false);
        }
    });
    RunLoop::main().add(timer_, delay, RunLoopModes::common());
}

// A request made while a session is open is ignored, whichever way that session began.
void UpdateFramework::checkForUpdates() {
    if (started_ && !session_) {
        runCheck(true);
    }
}

void UpdateFramework::runCheck(bool userInitiated) {
    auto session = std::make_shared<Session>();
    session->userInitiated = userInitiated;
    // Set before the driver is called, because the cancel callback handed to it acts only when
    // session_ is this session.
    session_ = session;
    if (userInitiated) {
        driver_.showUserInitiatedUpdateCheck([this, alive = alive_, session] {
            // Cancelling stops no transfer; it ends the session, and the feed's answer is dropped
            // when it arrives. A cancel that comes after the session ended, or after another
            // began, has no effect.
            if (*alive && session_ == session) {
                fail(session, UpdateError::of(UpdateErrorCode::cancelledCheck));
            }
        });
    }
    fetchFeed(session);
}

// The signature is checked over the body's exact bytes before any parsing, so a body that fails it
// never reaches the JSON reader. The first incomplete item rejects the whole feed instead of being
// skipped.
std::expected<std::vector<FeedItem>, UpdateError>
UpdateFramework::readFeed(const std::string& body, const std::string& signature) const {
    auto decoded = Crypto::base64Decode(signature);
    if (!decoded || !Crypto::ed25519Verify(publicKey_, body, *decoded)) {
        return std::unexpected(UpdateError::of(UpdateErrorCode::feedSignature, "the feed's signature"));
    }
    auto document = parseJson(body);
    if (!document || !document->is_object() || !(*document)["items"].is_array()) {
        return std::unexpected(UpdateError::of(UpdateErrorCode::feedMalformed, "not a feed"));
    }
    std::vector<FeedItem> items;
    for (const auto& entry : (*document)["items"]) {
        auto item = feedItem(entry);
        if (!item) {
            return std::unexpected(UpdateError::of(UpdateErrorCode::feedMalformed, "an item is incomplete"));
        }
        items.push_back(std::move(*item));
    }
    return items;
}

UpdateFramework::Choice UpdateFramework::choose(const std::vector<FeedItem>& items) const {
    const auto allowed = delegate_.allowedChannels();
    const FeedItem* latest = nullptr;
    for (const auto& item : items) {
        // An item that names no channel is open to everyone.
        if (item.channel && !allowed.contains(*item.channel)) {
            continue;
        }
        // Only a newer version replaces the current pick, so of two that rank equal the one
        // earlier in the feed stays.
        if (!latest || host_.isNewer(item.version, latest->version)) {
            latest = &item;
        }
    }
    Choice choice;
    if (!latest) {
        choice.none.reasonCode = 4;
        return choice;
    }
    // Filled in before the tests below, so a refusal for any of their reasons can still name the
    // latest item.
    choice.none.latest = *latest;
    if (!host_.isNewer(latest->version, host_.installedVersion)) {
        choice.none.reasonCode = host_.isNewer(host_.installedVersion, latest->version) ? 2 : 1;
        return choice;
    }
    if (!latest->minimumSystemVersion.empty() &&
        host_.isNewer(latest->minimumSystemVersion, host_.systemVersion)) {
        choice.none.reasonCode = 3;
        return choice;
    }
    choice.offer = *latest;
    return choice;
}

// The signature is asked for only after the feed has arrived with status 200. Both answers come on
// the main queue, and each first checks that the session is still the current one.
void UpdateFramework::fetchFeed(std::shared_ptr<Session> session) {
    Http::Request request;
    request.url = feedAddress_;
    request.maxResponseBytes = maxFeedBytes;
    // Copied after the limit is set, so the signature's answer is bound by the same maximum size
    // as the feed's.
    Http::Request signatureRequest = request;
    signatureRequest.url = feedAddress_ + ".sig";
    Http::shared().send(
        request, DispatchQueue::main(),
        [this, alive = alive_, session, signatureRequest](std::expected<Http::Response, Http::Error> feed) {
            if (!*alive || session_ != session) {
                return;
            }
            if (!feed || feed->status != 200) {
                // An answer with another status gives feedStatus, no answer at all gives
                // feedFetch.
                fail(session,
                     UpdateError::of(feed ? UpdateErrorCode::feedStatus : UpdateErrorCode::feedFetch,
                                     feed ? "HTTP " + std::to_string(feed->status) : feed.error().message));
                return;
            }
            // The body travels in the callback's capture, since it can be verified only once the
            // signature is here too.
            Http::shared().send(
                signatureRequest, DispatchQueue::main(),
                [this, alive, session, body = feed->body](std::expected<Http::Response, Http::Error> sig) {
                    if (!*alive || session_ != session) {
                        return;
                    }
                    auto items = readFeed(body, sig && sig->status == 200 ? sig->body : "");
                    if (!items) {
                        fail(session, items.error());
                        return;
                    }
                    offer(session, *items);
                });
        });
}

// With no offer, a timed check ends at once, while one the person asked for stays open until the
// message is acknowledged; until then session_ is set and no other check can begin.
void UpdateFramework::offer(std::shared_ptr<Session> session, const std::vector<FeedItem>& items) {
    auto choice = choose(items);
    if (!choice.offer) {
        delegate_.didNotFindUpdate();
        if (session->userInitiated) {
            driver_.showUpdateNotFound(UpdateError::of(UpdateErrorCode::feedMalformed, "no update"),
                                       choice.none, [this, alive = alive_, session] {
                                           if (*alive) {
                                               end(session);
                                           }
                                       });
        } else {
            end(session);
        }
        return;
    }
    session->item = *choice.offer;
    delegate_.didFindValidUpdate(*choice.offer);
    driver_.showUpdateFound(*choice.offer, session->userInitiated,
                            [this, alive = alive_, session](UpdateChoice c) {
                                if (!*alive || session_ != session) {
                                    return;
                                }
                                // An item that is for information only ends the session even when
                                // the answer is install, as it is not meant to be downloaded.
                                if (c == UpdateChoice::install && !session->item->informationOnly()) {
                                    download(session);
                                } else {
                                    end(session);
                                }
                            });
}

void UpdateFramework::download(std::shared_ptr<Session> session) {
    // The folder lies beside the installed bundle so that both are normally on one file system,
    // which an exchange in one step needs. The prefix is what lets BundleInstaller find it at a
    // later launch, and the UUID keeps names from colliding.
    session->staging =
        hostBundle_.parent_path() / (std::string(BundleInstaller::stagingPrefix) + Crypto::uuidString());
    if (auto made = Files::createPrivateFolder(session->staging); !made) {
        fail(session, UpdateError::of(UpdateErrorCode::staging, made.error().message()));
        return;
    }
    driver_.showDownloadInitiated([this, alive = alive_, session] {
        // This only asks the transfer to stop; the session is closed in onDone when the outcome
        // arrives. cancelFetch is empty before the fetch has been started and after it is done,
        // hence the test.
        if (*alive && session->cancelFetch) {
            session->cancelFetch();
        }
    });
    ArchiveFetch fetch;
    fetch.url = session->item->archiveURL;
    fetch.destination = session->staging / "archive.tar";
    fetch.length = session->item->archiveLength;
    fetch.sha256 = session->item->archiveSHA256;
    fetch.onExpectedLength = [this, alive = alive_](std::uint64_t expected) {
        if (*alive) {
            driver_.showDownloadDidReceiveExpectedContentLength(expected);
        }
    };
    fetch.onData = [this, alive = alive_](std::uint64_t bytes) {
        if (*alive) {
            driver_.showDownloadDidReceiveData(bytes);
        }
    };
    fetch.onDone = [this, alive = alive_, session](FetchOutcome outcome) {
        if (!*alive || session_ != session) {
            return;
        }
        // Dropped before anything else, so a cancel pressed during unpacking or later no longer
        // reaches a finished transfer.
        session->cancelFetch = nullptr;
        switch (outcome) {
        case FetchOutcome::ok:
            prepare(session);
            return;
        case FetchOutcome::cancelled:
            return fail(session, UpdateError::of(UpdateErrorCode::cancelledDownload));
        case FetchOutcome::length:
            return fail(session, UpdateError::of(UpdateErrorCode::archiveLength, "the archive's length"));
        case FetchOutcome::digest:
            return fail(session, UpdateError::of(UpdateErrorCode::archiveDigest, "the archive's SHA-256"));
        case FetchOutcome::failed:
            return fail(session, UpdateError::of(UpdateErrorCode::archiveFetch, "the archive's transfer"));
        }
    };
    session->cancelFetch = host_.fetch(std::move(fetch));
}

// Verifies, unpacks and checks the bundle in that order, then waits for the person. A failure at
// any step closes the session and takes the staging folder with it.
void UpdateFramework::prepare(std::shared_ptr<Session> session) {
    const auto archive = session->staging / "archive.tar";
    // The signature covers the archive's digest, which the fetch has already checked.
    std::string digest;
    // The signed message is the raw digest, not its hex text. Two digits make one byte, so "0aff"
    // gives the bytes 0x0a and 0xff, and 64 digits give 32 bytes.
    for (std::size_t i = 0; i + 1 < session->item->archiveSHA256.size(); i += 2) {
        digest += static_cast<char>(std::stoi(session->item->archiveSHA256.substr(i, 2), nullptr, 16));
    }
    auto signature = Crypto::base64Decode(session->item->archiveSignature);
    // Must stay ahead of the unpacking: an archive whose digest was not signed with the bundle's
    // key is never opened.
    if (!signature || !Crypto::ed25519Verify(publicKey_, digest, *signature)) {
        return fail(session, UpdateError::of(UpdateErrorCode::archiveSignature, "the archive's signature"));
    }
    driver_.showDownloadDidStartExtractingUpdate();
    const auto unpacked = session->staging / "unpacked";
    (void)Files::createPrivateFolder(unpacked); // one that is not made fails the unpacking
    auto done = ArchiveUnpacker::unpack(archive, unpacked,
                                        [this](double p) { driver_.showExtractionReceivedProgress(p); });
    if (!done) {
        return fail(session, done.error());
    }
    // The bundle inside must bear the installed bundle's folder name and exactly the item's
    // version; the display version plays no part.
    auto staged = BundleInstaller::stagedBundle(unpacked, hostBundle_.filename(), session->item->version);
    if (!staged) {
        return fail(session, staged.error());
    }
    driver_.showReadyToInstallAndRelaunch([this, alive = alive_, session](UpdateChoice c) {
        if (!*alive || session_ != session) {
            return;
        }
        if (c == UpdateChoice::install) {
            install(session);
        } else {
            // Declining deletes the download with the staging folder, so a later session has to
            // fetch the archive again.
            end(session);
        }
    });
}

void UpdateFramework::install(std::shared_ptr<Session> session) {
    driver_.showInstallingUpdate(false, [] {});
    // Checked a second time because any amount of time may have passed while the person was
    // deciding, and the folder on disk may have changed.
    auto staged = BundleInstaller::stagedBundle(session->staging / "unpacked", hostBundle_.filename(),
                                                session->item->version);
    if (!staged) {
        return fail(session, staged.error());
    }
    if (!host_.relaunch) {
        return fail(session, UpdateError::of(UpdateErrorCode::relaunch, "no relaunch"));
    }
    // Nothing moves here: the new copy runs from where it was staged and takes the place itself once it
    // holds the lock (BundleInstaller).
    host_.relaunch(*staged, hostBundle_, [this, alive = alive_, session](bool cameUp) {
        if (!*alive || session_ != session) {
            return;
        }
        // The installed bundle has not been touched by this copy, so failing needs no undoing
        // beyond the removal of the staging folder.
        if (!cameUp) {
            return fail(session, UpdateError::of(UpdateErrorCode::didNotComeUp,
                                                 "the new version did not come up; the installed one stays"));
        }
        // The staging folder is the new copy's now; the quit that follows is this copy's handing over.
        session->staging.clear();
        delegate_.willRelaunchApplication();
        // With the staging path emptied, end leaves the folder on disk. Otherwise it would delete
        // the bundle the new copy is running from.
        end(session);
        driver_.showUpdateInstalledAndRelaunched(true, [] {});
    });
}

// The session ends before anyone is told, so session_ is already free if the delegate or driver
// asks for a new check in response.
void UpdateFramework::fail(const std::shared_ptr<Session>& session, const UpdateError& error) {
    end(session);
    delegate_.didAbort(error);
    driver_.showUpdaterError(error, [] {});
}

// The folder belongs to the session passed in and goes in any case, but session_ is cleared only
// when it is that same session, so a late call can't close a newer one.
void UpdateFramework::end(const std::shared_ptr<Session>& session) {
    if (!session->staging.empty()) {
        (void)Files::removeAll(session->staging);
    }
    if (session_ == session) {
        session_ = nullptr;
    }
}

} // namespace marlet::platform::update
