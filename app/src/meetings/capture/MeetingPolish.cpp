/*
 * Sends a turn of text to a corrector process on this machine over HTTP and merges its punctuation
 * back in, returning the turn unchanged when no usable answer comes. Before a transcript, prepare
 * brings the corrector up; its result has to be handed to release afterwards, which decides by it
 * whether the process is stopped. The requests are asynchronous underneath, but a semaphore makes
 * each one block the calling thread for a bounded time.
 */
#include "meetings/capture/MeetingPolish.hpp"

#include "common/Log.hpp"
#include "delivery/LangGuess.hpp"
#include "dictation/EngineIdle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "polish/CorrectorManager.hpp"
#include "polish/PolishSetting.hpp"
#include "polish/PunctuationMerge.hpp"

#include <memory>
#include <mutex>
#include <optional>

namespace marlet::MeetingPolish {
namespace {

// Held by shared pointer from both the waiting thread and the completion handler, so an answer
// that arrives after the wait was given up still has somewhere to go.
struct PolishAnswer {
    std::mutex mutex;
    std::optional<platform::Http::Response> response;
};

// One request to the corrector, waited for at most `wait` seconds.
std::optional<platform::Http::Response> askCorrector(platform::Http::Request request, double wait) {
    auto answer = std::make_shared<PolishAnswer>();
    auto done = std::make_shared<platform::Semaphore>(0);
    auto task = platform::Http::shared().send(
        std::move(request), platform::DispatchQueue::global(platform::QualityOfService::utility),
        [answer, done](std::expected<platform::Http::Response, platform::Http::Error> result) {
            if (result) {
                std::lock_guard guard(answer->mutex);
                answer->response = std::move(*result);
            }
            // Signalled after the answer is stored, and on an error too, so the waiter wakes at
            // once in both cases and finds an empty optional for the error.
            done->signal();
        });
    if (!done->waitFor(wait)) {
        task->cancel();
        return std::nullopt;
    }
    std::lock_guard guard(answer->mutex);
    return answer->response;
}

std::string correctorURL(int port, std::string_view path) {
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

// Polls readiness until it holds or the wait for the corrector is over.
bool waitForCorrector() {
    const double deadline = platform::Clock::active().uptime() + correctorWaitSeconds;
    while (true) {
        if (correctorReady()) {
            return true;
        }
        if (platform::Clock::active().uptime() >= deadline) {
            return false;
        }
        // Nothing signals this semaphore, so the wait simply spends the 0.2 s between two probes.
        platform::Semaphore pause;
        (void)pause.waitFor(correctorPollSeconds);
    }
}

} // namespace

bool isEnabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

bool isRussian(std::string_view text) {
    return LangGuess::verdict(text, LangGuess::dictionaryAvailable()) == LangGuess::Verdict::ru;
}

std::string languageLabel(std::string_view text) {
    return std::string(
        langGuessVerdictNames.rawValue(LangGuess::verdict(text, LangGuess::dictionaryAvailable())));
}

std::pair<std::string, int> correct(const std::string& text) {
    // Length is counted in graphemes, not bytes: a Cyrillic word of 12 letters takes 24 bytes in
    // UTF-8 but is still below 20 and stays as it is.
    if (!isEnabled() || platform::Text::graphemeCount(text) < minimumLength) {
        return {text, 0};
    }
    EngineIdle::touchOtherWork();
    const auto port = CorrectorManager::shared().port();
    if (!port) {
        return {text, 0};
    }
    platform::Http::Request request;
    request.method = "POST";
    request.url = correctorURL(*port, "/correct");
    request.body = text;
    request.timeout = correctTimeout;
    const auto response = askCorrector(std::move(request), correctWaitSeconds);
    if (!response || !platform::Text::isValidUtf8(response->body)) {
        return {text, 0};
    }
    const std::string corrected(platform::Text::trimmed(response->body));
    if (corrected.empty()) {
        return {text, 0};
    }
    // The corrector's text is never returned directly: the merge decides what of it enters the
    // turn, and when it reports nothing applied the original goes back with a count of 0.
    const auto merged = PunctuationMerge::merge(
        text, corrected, {}, {},
        {.keepAuthorMarks = false, .allowYo = true, .splitGlued = PunctuationMerge::splitGluedEnabled()});
    if (!merged.applied) {
        return {text, 0};
    }
    return {merged.text, merged.rejectedWords};
}

bool prepare() {
    if (!isEnabled()) {
        return false;
    }
    auto& corrector = CorrectorManager::shared();
    if (!PolishSetting::isEnabled()) {
        Log::write("meeting/polish: dictation polish off - starting the corrector for the transcript");
        corrector.prepare(true);
        if (waitForCorrector()) {
            Log::write("meeting/polish: corrector ready");
        } else {
            Log::write("meeting/polish: corrector did not come up in 15 s - transcript goes without model "
                       "punctuation");
        }
        // True even when the corrector did not come up in time, since it was started here and
        // release must still stop it.
        return true;
    }
    if (!corrector.wasReleasedOnIdle()) {
        return false;
    }
    Log::write("meeting/polish: corrector was released on idle - bringing it back");
    EngineIdle::touchOtherWork();
    corrector.raiseIfReleased();
    if (waitForCorrector()) {
        // Cleared only once the corrector answers; after a wait in vain the mark is not touched
        // here, so a later call that still finds it set tries again.
        corrector.clearReleasedOnIdle();
    }
    return false;
}

// The dictation setting is read again at this point: if it was switched on while the transcript
// ran, the corrector is left running for dictation.
void release(bool takenForTranscript) {
    if (!takenForTranscript || PolishSetting::isEnabled()) {
        return;
    }
    CorrectorManager::shared().stopChild();
    Log::write("meeting/polish: corrector stopped - it was taken only for the transcript");
}

bool correctorReady() {
    auto& corrector = CorrectorManager::shared();
    const auto port = corrector.port();
    if (corrector.isRaising() || !corrector.isSidecarProcessRunning() || !port) {
        return false;
    }
    platform::Http::Request request;
    request.url = correctorURL(*port, "/");
    request.timeout = readyTimeout;
    const auto response = askCorrector(std::move(request), readyWaitSeconds);
    return response && response->status == 200;
}

} // namespace marlet::MeetingPolish
