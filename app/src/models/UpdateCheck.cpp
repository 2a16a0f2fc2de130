/*
 * Asks the vendor's site for the latest version and remembers the answer in the defaults. A
 * repeating timer or a direct call leads to check, which streams the reply on a background queue,
 * parses it there and hands the result to the main queue for storing, logging and the completion.
 * Whether an update is available is not stored: it is worked out on each question from the stored
 * version and the installed one. Without a usable installed version, both the timer and the
 * request are left out.
 */
#include "models/UpdateCheck.hpp"

#include "common/BuildStamp.hpp"
#include "common/Log.hpp"
#include "models/UpdateSite.hpp"
#include "models/UpdateVersion.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>

namespace marlet {

namespace {

using platform::Http;

// A type of its own lets the platform's shared lookup, which goes by type, find this one queue.
struct UpdateCheckQueue {
    platform::DispatchQueue queue{"com.marlet.update-check", platform::QualityOfService::utility};
};

// What one answer brought, gathered on the check's queue.
struct UpdateCheckAnswer {
    std::optional<int> status;
    std::string body;
    bool tooLarge = false;
};

// No cookies are sent or kept and nothing is cached by this client, so the request is plain.
Http::Request latestVersionRequest() {
    Http::Request request;
    request.url = UpdateCheck::feedURL();
    // The cap makes an oversized body end as responseTooLarge, which the completion handler in
    // check treats apart from connection errors.
    request.maxResponseBytes = UpdateCheck::maxBodyBytes;
    return request;
}

// Takes one of three results in this order: a version read, a transport error, or an answer
// without a usable version. A failure leaves the previously stored version in place.
void finishUpdateCheck(const std::string& installed, std::optional<int> status,
                       std::optional<std::string> version, std::optional<std::string> transportError,
                       const std::function<void(bool)>& completion) {
    if (version) {
        (void)platform::Defaults::standard().set(UpdateCheck::latestVersionKey, *version);
        Log::write("update check: latest " + *version + ", installed " + installed +
                   (UpdateVersion::isNewer(*version, installed) ? " - newer available" : " - up to date"));
    } else if (transportError) {
        Log::write("update check: failed (" + *transportError + ")");
    } else {
        Log::write("update check: failed (HTTP " + (status ? std::to_string(*status) : std::string("none")) +
                   ", or no usable version)");
    }
    // The default argument of check is an empty function, and calling that would throw.
    if (completion) {
        completion(version.has_value());
    }
}

} // namespace

UpdateCheck& UpdateCheck::shared() {
    return platform::Platform::current().shared<UpdateCheck>();
}

void UpdateCheck::start() {
    auto installed = installedVersion();
    if (!installed) {
        Log::write("update check: off in a developer build");
        return;
    }
    Log::write("update check: installed " + *installed + ", automatic " + (automatic() ? "on" : "off"));
    // The first run comes after firstCheckDelay (60 seconds), later ones every checkInterval
    // (86400 seconds, a day). The switch is read at each firing, so turning it on or off takes
    // effect without setting the timer again.
    timer_ = platform::Timer::make(checkInterval, true, [](platform::Timer&) {
        if (automatic()) {
            UpdateCheck::shared().check();
        }
    });
    timer_->setTolerance(timerTolerance);
    platform::RunLoop::main().add(timer_, firstCheckDelay, platform::RunLoopModes::common());
}

void UpdateCheck::check(std::function<void(bool)> completion) {
    auto installed = installedVersion();
    if (!installed) {
        if (completion) {
            completion(false);
        }
        return;
    }
    // The three handlers share this answer, so it lives as long as any of them; each check has its
    // own.
    auto answer = std::make_shared<UpdateCheckAnswer>();
    Http::StreamHandlers handlers;
    handlers.onResponse = [answer](const Http::Response& head) { answer->status = head.status; };
    // The body may come in pieces, so they are joined and parsed only on completion.
    handlers.onData = [answer](std::string bytes) { answer->body += bytes; };
    handlers.onComplete = [answer, installed = *installed,
                           completion = std::move(completion)](std::expected<void, Http::Error> outcome) {
        std::optional<std::string> version;
        std::optional<std::string> transportError;
        // An oversized body is not a transport error: it leaves both values empty and is logged
        // with its HTTP status.
        if (!outcome && outcome.error().code != Http::Error::Code::responseTooLarge) {
            // Only a completed answer with status 200 and a body that is not empty is parsed; a
            // 404 page ends with no version.
            transportError = "NSURLErrorDomain " + std::to_string(outcome.error().number());
        } else if (outcome && answer->status == 200 && !answer->body.empty()) {
            version = parseLatestVersion(answer->body);
        }
        auto status = answer->status;
        // Everything is captured by value, since this handler has returned by the time the main
        // queue runs the block.
        platform::DispatchQueue::main().async([installed, status, version, transportError, completion] {
            finishUpdateCheck(installed, status, version, transportError, completion);
        });
    };
    auto& queue = platform::Platform::current().shared<UpdateCheckQueue>().queue;
    Http::shared().stream(latestVersionRequest(), queue, std::move(handlers));
}

std::optional<std::string> UpdateCheck::installedVersion() {
    const auto& info = BuildStamp::mainInfo();
    if (!info.is_object() || info.empty() || BuildStamp::isDeveloperBuild(info)) {
        return std::nullopt;
    }
    auto text = platform::jsonString(info, "CFBundleShortVersionString");
    if (!text) {
        return std::nullopt;
    }
    auto version = UpdateVersion::parse(*text);
    // A version such as "0.0.0" counts as no version, so such a build neither checks nor announces
    // updates.
    if (!version || std::ranges::all_of(version->components, [](std::int64_t c) { return c == 0; })) {
        return std::nullopt;
    }
    // The text is returned as the bundle wrote it, leading zeros included; parsing serves only as
    // the test.
    return text;
}

bool UpdateCheck::automatic() {
    // Automatic checks are on until the person has stored a choice.
    return platform::Defaults::standard().boolValue(automaticKey).value_or(true);
}

void UpdateCheck::setAutomatic(bool on) {
    (void)platform::Defaults::standard().set(automaticKey, on);
}

std::optional<std::string> UpdateCheck::availableVersion() {
    auto installed = installedVersion();
    auto latest = platform::Defaults::standard().string(latestVersionKey);
    // The comparison retires a stale value by itself: with 1.3 stored, installing 1.3 makes this
    // return none.
    if (installed && latest && UpdateVersion::isNewer(*latest, *installed)) {
        return latest;
    }
    return std::nullopt;
}

std::string UpdateCheck::feedURL() {
    return "https://" + UpdateSite::vendorSiteName() + std::string(feedPath);
}

std::optional<std::string> UpdateCheck::parseLatestVersion(std::string_view body) {
    auto document = platform::parseJson(body);
    if (!document || !document->is_object()) {
        return std::nullopt;
    }
    auto version = platform::jsonString(*document, "version");
    // A pre-release such as "2.0-beta" passes here and is stored, but isNewer refuses it, so it is
    // not announced.
    if (!version || !UpdateVersion::parse(*version)) {
        return std::nullopt;
    }
    return version;
}

} // namespace marlet
