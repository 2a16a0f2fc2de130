// The Whisper route of a dictation: the saved recording as one multipart request to the local
// server, a body without the vocabulary kept ready for an empty answer, the repeat after the
// sidecar died, and the hand-off of a first answer to the code-switching recovery.
#include "common/Log.hpp"
#include "dictation/DictationPipelineRun.hpp"
#include "dictation/RecognitionTransport.hpp"
#include "platform/runtime/Clock.hpp"

#include <mutex>

namespace marlet::DictationPipeline {
namespace {

using Http = platform::Http;

// The route's sends: the request as last sent and the one without vocabulary.
struct WhisperRoute {
    RunPtr run;
    Receipt receipt;
    // Guards `last`, which a send writes and a later repeat reads, possibly on another thread.
    std::mutex lock;
    Http::Request last;
};
using RoutePtr = std::shared_ptr<WhisperRoute>;

// What one request must remember until its answer: the attempt number screening looks at, the body
// to use if the answer is empty, and the uptime at which it was sent.
struct Send {
    int attempt = 0;
    std::optional<Http::Request> retry;
    double start = 0;
};

// Declared ahead because an answer can lead to another send: the repeats below call it, and it
// ends in whisperAnswer, which creates them.
void sendWhisperRequest(const RoutePtr& route, Http::Request request, int attempt,
                        std::optional<Http::Request> retry);

// Sends the last request again under the given attempt number. The copy is taken in its own scope
// because sendWhisperRequest locks the same mutex, and std::mutex would deadlock if it were still
// held.
void repeatWhisperRequest(const RoutePtr& route, int attempt, std::optional<Http::Request> retry) {
    Http::Request last;
    {
        std::lock_guard guard(route->lock);
        last = route->last;
    }
    sendWhisperRequest(route, std::move(last), attempt, std::move(retry));
}

// Goes out as attempt 1 with no further retry body, so a second empty answer is screened as final.
// With no prepared body left, the last request is repeated as it was.
void retryWithoutVocabulary(const RoutePtr& route, std::optional<Http::Request> retry) {
    Log::write("Whisper returned no transcript; retrying the retained audio without vocabulary conditioning");
    if (!retry) {
        std::lock_guard guard(route->lock);
        retry = route->last;
    }
    sendWhisperRequest(route, std::move(*retry), 1, std::nullopt);
}

// Every Whisper answer, repaired or not, goes through here to screening. It closes the sidecar
// request opened in sendWhisperRequest, so it must run once per send.
void whisperAnswer(const RoutePtr& route, const Send& send, std::optional<std::string> body,
                   std::optional<Http::Error> error, bool repaired, std::int64_t wait) {
    const auto& run = route->run;
    run->use().endSidecarRequest();
    const std::int64_t total = millisecondsSince(send.start);
    // The total counts from the send and so includes the queue: 1200 ms in total with 300 ms of
    // waiting gives 900 ms of service. The floor of 0 covers a wait reported longer than the
    // total. After a code-switching recovery the service time contains the recovery too.
    const std::int64_t service = std::max<std::int64_t>(0, total - wait);
    run->timing().note("ASR queue " + std::to_string(wait) + " ms; HTTP service " + std::to_string(service) +
                       " ms");
    stage(*run, "whisper");
    Answer answer;
    answer.bytes = std::move(body);
    answer.error = std::move(error);
    answer.processingMs = total;
    answer.attempt = send.attempt;
    answer.repaired = repaired;
    // Both closures hold the route, which keeps the run, the receipt and the last request alive
    // for as long as the answer may be repeated.
    answer.repeat = [route, retry = send.retry](int attempt) { repeatWhisperRequest(route, attempt, retry); };
    answer.retryWithoutVocabulary = [route, retry = send.retry] { retryWithoutVocabulary(route, retry); };
    answer.receipt = route->receipt;
    screenAnswer(run, std::move(answer));
}

// The pipeline's side of the code-switching recovery.
struct CodeSwitch {
    // The fields from requestURL to generation are a snapshot of the conditions at the first
    // answer; stillCurrent compares them with the present ones.
    RoutePtr route;
    Send send;
    std::int64_t wait = 0;
    std::string requestURL;
    std::optional<std::string> modelID;
    std::optional<std::string> language;
    std::int64_t generation = 0;
    double deadline = 0;
    std::string first;
    std::mutex lock; // guards `sent`
    bool sent = false;

    // One difference is enough to make it false: another server address, model or forced language,
    // or a newer press. No model then and no model now count as equal.
    bool stillCurrent() const {
        const auto& use = route->run->use();
        const auto model = use.selectedModel();
        return use.inferenceURL() == requestURL &&
               (model ? std::optional(model->id) : std::nullopt) == modelID &&
               use.forcedLanguage() == language && use.pressGeneration() == generation;
    }
};

// Each crop opens and closes its own sidecar request, inside the one still open for the first
// pass.
void codeSwitchSendCrop(const std::shared_ptr<CodeSwitch>& hand, Http::Request request,
                        std::function<void(RecognitionTransport::Result)> handler) {
    {
        std::lock_guard guard(hand->lock);
        hand->sent = true;
    }
    const double cropDeadline = platform::Clock::active().uptime() + request.timeout;
    const auto& use = hand->route->run->use();
    use.beginSidecarRequest();
    RecognitionTransport::send(
        std::move(request), RecognitionTransport::Priority::foreground, {},
        [hand, cropDeadline] {
            // The earlier deadline wins: a crop sent at uptime 100 with a 10 s timeout, in a
            // recovery that ends at 104, counts as current until 104.
            return platform::Clock::active().uptime() < std::min(cropDeadline, hand->deadline) &&
                   hand->stillCurrent();
        },
        [services = hand->route->run->services,
         handler = std::move(handler)](RecognitionTransport::Result result) {
            // Closed before the handler runs, since the handler may go on to the next crop or
            // finish the recovery.
            services->endSidecarRequest();
            handler(std::move(result));
        });
}

// A repair is recognised by comparison: any body that differs from the first answer counts as one.
// An unchanged body is delivered all the same, even when a newer dictation has started; that case
// just adds a log line.
void codeSwitchFinished(const std::shared_ptr<CodeSwitch>& hand, std::string finalBody) {
    const auto& run = hand->route->run;
    const bool repaired = finalBody != hand->first;
    bool sent = false;
    {
        std::lock_guard guard(hand->lock);
        sent = hand->sent;
    }
    if (!repaired && sent && run->use().pressGeneration() != hand->generation) {
        Log::write("Whisper code-switching: a newer dictation started - the first-pass answer goes out now, "
                   "in order");
    }
    if (repaired) {
        Log::write(
            "Whisper code-switching: independent Arabic/English crops repaired the saved-WAV response");
        run->timing().note("CODE-SWITCH REPAIR: independently supported Arabic/English audio crops");
    }
    whisperAnswer(hand->route, hand->send, std::move(finalBody), std::nullopt, repaired, hand->wait);
}

// Recovery needs a clean first answer from a Whisper model with the language left open. A forced
// language rules it out, and so does a live typing receipt.
bool handsOff(const WhisperRoute& route, const RecognitionTransport::Result& result, const std::string& url) {
    const Run& run = *route.run;
    return !result.error && result.body && !url.empty() && run.model &&
           run.model->engine == ASREngine::whisper && !run.language && !route.receipt;
}

// The first send's sidecar request stays open during the recovery; whisperAnswer closes it at the
// end, on either path.
void whisperRequestFinished(const RoutePtr& route, const Send& send, const std::string& url,
                            RecognitionTransport::Result result) {
    const auto& run = route->run;
    if (!handsOff(*route, result, url)) {
        whisperAnswer(route, send, std::move(result.body), std::move(result.error), false,
                      result.waitMilliseconds);
        return;
    }
    auto hand = std::make_shared<CodeSwitch>();
    hand->route = route;
    hand->send = send;
    hand->wait = result.waitMilliseconds;
    hand->requestURL = url;
    hand->modelID = run->model->id;
    // None here, since handsOff refuses a run with a language. Forcing one during the recovery
    // therefore makes stillCurrent false.
    hand->language = run->language;
    hand->generation = run->use().pressGeneration();
    hand->deadline = platform::Clock::active().uptime() + codeSwitchBudget;
    // Kept as the yardstick codeSwitchFinished compares the final body with.
    hand->first = *result.body;
    run->use().codeSwitchRecovery(
        hand->first, run->bytes(), url, [hand] { return hand->stillCurrent(); },
        [hand](Http::Request request, std::function<void(RecognitionTransport::Result)> handler) {
            codeSwitchSendCrop(hand, std::move(request), std::move(handler));
        },
        [hand](std::string body) { codeSwitchFinished(hand, std::move(body)); });
}

void sendWhisperRequest(const RoutePtr& route, Http::Request request, int attempt,
                        std::optional<Http::Request> retry) {
    const auto& use = route->run->use();
    // Read anew for each send, so a repeat follows the server if its address has changed since.
    // The stored copy below already has this address.
    request.url = use.inferenceURL();
    {
        std::lock_guard guard(route->lock);
        route->last = request;
    }
    const Send send{attempt, std::move(retry), platform::Clock::active().uptime()};
    use.beginSidecarRequest();
    // Copied before the request is moved away; the recovery needs the address this send really
    // used.
    auto url = request.url;
    RecognitionTransport::send(std::move(request), RecognitionTransport::Priority::foreground, {}, {},
                               [route, send, url](RecognitionTransport::Result result) {
                                   whisperRequestFinished(route, send, url, std::move(result));
                               });
}

// Blocks in prepareSidecar, so it runs off the main thread.
void buildWhisperRequest(const RoutePtr& route) {
    const auto& run = *route->run;
    const auto& prepared = run.whisper;
    Http::Request first = prepared.request;
    first.body = run.use().multipartBody(prepared.boundary, run.bytes(), prepared.fields);
    stage(run, "build");
    Fields plain;
    for (const auto& field : prepared.fields) {
        // Both fields go together, and the rest stay in their order. The retry differs from the
        // first request in its body alone and reuses its boundary.
        if (field.first != "prompt" && field.first != "carry_initial_prompt") {
            plain.push_back(field);
        }
    }
    Http::Request retry = first;
    retry.body = run.use().multipartBody(prepared.boundary, run.bytes(), plain);
    // Has to come before the send, which reads the server address and expects an answering server.
    if (run.use().prepareSidecar()) {
        run.timing().note("SIDECAR RELEASED ON IDLE: startup + port wait");
    }
    sendWhisperRequest(route, std::move(first), 0, std::move(retry));
}

} // namespace

void whisperSavedRecording(const RunPtr& run, Receipt receipt) {
    auto route = std::make_shared<WhisperRoute>();
    route->run = run;
    route->receipt = std::move(receipt);
    onUserInitiated([route] { buildWhisperRequest(route); });
}

} // namespace marlet::DictationPipeline
