/*
 * Sends a meeting's draft to the chosen cloud route and stores the answer as a file in the
 * meeting's folder. send runs as one blocking sequence: draft, setting, readiness, consent,
 * request, wait, then file and meta. The routes answer through completions on another queue, and a
 * ResultSlot shared with the completion carries the answer back to the waiting thread. A
 * SlotCloser owned by those completions ends the wait if they vanish without answering. Each check
 * returns before the request starts, so a refusal sends nothing.
 */
#include "ai/AIProvider.hpp"
#include "ai/ChatGPTRoute.hpp"
#include "ai/CloudConsent.hpp"
#include "ai/GatewayStream.hpp"
#include "ai/ScreenCommandRoute.hpp"
#include "common/Log.hpp"
#include "common/StringFormat.hpp"
#include "diagnostics/ContextHygiene.hpp"
#include "meetings/MeetingNotes.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace marlet::MeetingNotes {
namespace {

using Answer = std::expected<platform::Json, AIError>;

// One call's answer: filled at most once by the route's completion. When every copy of the
// completion is gone without an answer, the wait ends empty rather than forever.
class ResultSlot {
public:
    void fill(Answer answer) {
        std::lock_guard lock(mutex_);
        // The first answer wins; one that arrives after another answer or after close is dropped.
        if (!done_) {
            answer_ = std::move(answer);
            done_ = true;
        }
        ready_.notify_all();
    }
    void close() {
        std::lock_guard lock(mutex_);
        // Leaves answer_ alone, so closing after a fill loses nothing, while closing an unfilled
        // slot makes wait return an empty optional.
        done_ = true;
        ready_.notify_all();
    }
    std::optional<Answer> wait() {
        std::unique_lock lock(mutex_);
        // The predicate covers an answer that arrives before the wait begins, and wakeups without
        // cause. The answer is moved out afterwards, so wait is meant to be called once per slot.
        ready_.wait(lock, [&] { return done_; });
        return std::move(answer_);
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    bool done_ = false;
    std::optional<Answer> answer_;
};

// Closes the slot when the last completion that could fill it is gone.
struct SlotCloser {
    explicit SlotCloser(std::shared_ptr<ResultSlot> slot) : slot(std::move(slot)) {}
    // A copy would close the slot from its own destructor while another completion could still
    // fill it, so the closer is shared through shared_ptr instead.
    SlotCloser(const SlotCloser&) = delete;
    SlotCloser& operator=(const SlotCloser&) = delete;
    ~SlotCloser() { slot->close(); }
    std::shared_ptr<ResultSlot> slot;
};

// Completions must not be queued to the thread that called send: it is blocked in wait and could
// not run them.
platform::DispatchQueue& answerQueue() {
    return platform::DispatchQueue::global(platform::QualityOfService::userInitiated);
}

std::shared_ptr<AICall> startChatGPT(const ContextHygiene::RedactedPayload& body,
                                     const std::shared_ptr<ResultSlot>& slot) {
    // After this function returns, only the completion holds the closer, so its lifetime is that
    // of the completion and its copies.
    auto closer = std::make_shared<SlotCloser>(slot);
    return ChatGPTRoute::perform(
        AIOperation::meetingNotes, body, answerQueue(), nullptr,
        [closer](ChatGPTRoute::Outcome outcome) { closer->slot->fill(std::move(outcome)); }, timeLimit);
}

void startGateway(const ContextHygiene::RedactedPayload& body, const std::shared_ptr<ResultSlot>& slot) {
    // The closer passes from the request's completion to the stream's, so the slot stays open
    // across both steps and closes if either is dropped without an answer.
    auto closer = std::make_shared<SlotCloser>(slot);
    AIProvider::makeRequest(operationPath, body, AIProvider::makeIdempotencyKey(), timeLimit,
                            [closer](AIProvider::RequestResult request) {
                                if (!request) {
                                    closer->slot->fill(std::unexpected(request.error()));
                                    return;
                                }
                                // The running task holds the stream until its last callback.
                                (void)GatewayStream::create(
                                    std::move(*request), answerQueue(), nullptr,
                                    [closer](GatewayOutcome outcome) {
                                        closer->slot->fill(
                                            outcome ? Answer(std::move(outcome->result))
                                                    : Answer(std::unexpected(std::move(outcome.error()))));
                                    },
                                    timeLimit);
                            });
}

std::expected<ScreenCommandRoute, Error> consentedRoute(ScreenCommandRoute route, Kind kind) {
    // Consent may settle on another route than the one passed in, so both the success value and
    // the reason for not being ready come from outcome.route.
    const auto outcome = CloudConsent::resolve(route, "meeting " + std::string(rawValue(kind)));
    switch (outcome.kind) {
    case CloudConsent::Outcome::Kind::localOnly:
        return std::unexpected(AIError(CloudConsentError{CloudConsentError::Kind::localOnly}));
    case CloudConsent::Outcome::Kind::refused:
        return std::unexpected(
            AIError(CloudConsentError{CloudConsentError::Kind::refused, outcome.recipient}));
    case CloudConsent::Outcome::Kind::notReady:
        return std::unexpected(Failure::notReady(AIProvider::unavailableReason(outcome.route)));
    case CloudConsent::Outcome::Kind::send:
        break;
    }
    return outcome.route;
}

} // namespace

std::expected<std::filesystem::path, Error> send(const MeetingStore::Folder& folder, Kind kind,
                                                 const Sending& sending) {
    auto draft = readDraft(folder, kind);
    if (!draft) {
        return std::unexpected(draft.error());
    }
    // Everything-local refuses in the consent below, which tells of it.
    if (!CloudConsent::isEverythingLocal() && !cloudSetting()) {
        return std::unexpected(Failure::cloudOff());
    }
    const auto chosen = ScreenCommandRouteStore::isPersonalCodex() ? ScreenCommandRoute::personalCodex
                                                                   : ScreenCommandRoute::currentCloud;
    if (!AIProvider::isReady(chosen)) {
        return std::unexpected(Failure::notReady(AIProvider::unavailableReason(chosen)));
    }
    const auto route = consentedRoute(chosen, kind);
    if (!route) {
        return std::unexpected(route.error());
    }
    // Taken from the route consent returned, not from the one chosen before it. The destination
    // told, the request started and the name in the header all follow this flag.
    const bool chatGPT = *route == ScreenCommandRoute::personalCodex;
    const std::string raw(rawValue(kind));
    const std::string_view destination = chatGPT ? "the person's ChatGPT" : "the Marlet server";
    Log::write("meeting/" + raw + ": sending " + std::to_string(characterCount(*draft)) + " chars to " +
               std::string(destination));
    if (sending) {
        // Runs on the caller's thread, after every check has passed and before the request is
        // started.
        sending(characterCount(*draft), destination);
    }

    // The clock starts after consent, so time the person spends deciding is not part of the logged
    // duration.
    const double start = platform::Clock::active().uptime();
    auto slot = std::make_shared<ResultSlot>();
    // Read for secrets here, on the sender's own thread: a send waits for its answer, never on the main one.
    const auto body = ContextHygiene::redactPayload(requestBody(*draft));
    std::shared_ptr<AICall> call;
    if (chatGPT) {
        call = startChatGPT(body, slot);
    } else {
        startGateway(body, slot);
    }
    // Three results are possible: empty when the completions went away unanswered, an error from
    // the route, or the JSON answer. They are told apart in that order below, since the inner
    // value may be read only once the outer one is known to exist.
    auto answer = slot->wait();
    // The call object is held until the wait is over. On the gateway route it was never set, and
    // the reset does nothing.
    call.reset();
    if (!answer) {
        return std::unexpected(Failure::emptyAnswer());
    }
    if (!*answer) {
        return std::unexpected(answer->error());
    }
    const auto markdown = platform::jsonString(**answer, "markdown");
    // A missing field and blank text count alike as an empty answer, and the return comes before
    // any file or meta is touched.
    if (!markdown || platform::Text::trimmed(*markdown).empty()) {
        return std::unexpected(Failure::emptyAnswer());
    }
    const double elapsed = platform::Clock::active().uptime() - start;

    // The title is saved before header is called, because header reads the meta from the folder
    // and would otherwise show the old headline. A blank title leaves the stored one in place.
    if (auto title = platform::jsonString(**answer, "title")) {
        const auto trimmed = platform::Text::trimmed(*title);
        if (!trimmed.empty()) {
            MeetingStore::updateMeta(folder,
                                     [&](MeetingStore::Meta& meta) { meta.title = std::string(trimmed); });
        }
    }
    const std::string text = header(folder, kind, chatGPT ? "ChatGPT" : serverName) +
                             std::string(platform::Text::trimmed(*markdown)) + "\n";
    const auto file = folder.url / fileName(kind);
    // A failed write returns here, before the created flag is set, so this call does not mark a
    // file it could not write.
    if (auto written = platform::Files::writeAtomically(file, text); !written) {
        return std::unexpected(written.error());
    }
    (void)platform::Files::setMode(file, platform::Files::privateFileMode);
    MeetingStore::updateMeta(folder, [kind](MeetingStore::Meta& meta) {
        (kind == Kind::notes ? meta.notesCreated : meta.summaryCreated) = true;
    });
    Log::write(
        formatString("meeting/%@: done in %.0f s, %d chars",
                     {raw, elapsed, static_cast<std::int64_t>(platform::Text::graphemeCount(*markdown))}));
    return file;
}

} // namespace marlet::MeetingNotes
