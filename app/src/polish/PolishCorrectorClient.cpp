/*
 * Gets a corrected text and reports it through a completion on the main queue, where an empty
 * optional stands for any failure. askCorrector picks the source: the stage's corrector, the
 * server at once if it has answered before, or the server after a wait in the background. Both
 * server paths meet in requestCorrection and end in deliver, which samples the latency. The stage
 * path skips the sampling but applies the same sentence-start rule.
 */
#include "polish/PolishCorrectorClient.hpp"

#include "accessibility/ComposeStage.hpp"
#include "common/Log.hpp"
#include "dictation/EngineIdle.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "polish/CorrectorManager.hpp"
#include "polish/PolishLatency.hpp"
#include "polish/PolishSentenceCase.hpp"

#include <memory>

namespace marlet::PolishCorrectorClient {
namespace {

using platform::DispatchQueue;
using platform::Text;

// Uptime in seconds; the difference of two readings is not disturbed when the wall clock is set.
double clientUptime() {
    return platform::Clock::active().uptime();
}

// Counts what a reader sees as characters: е followed by a combining diaeresis is one, though it
// is two code points.
int characterCount(const std::string& text) {
    return static_cast<int>(Text::graphemes(text).size());
}

std::optional<std::string> withSentenceStarts(const std::string& text, std::optional<std::string> answer) {
    return answer ? std::optional(PolishSentenceCase::apply(text, *answer)) : std::nullopt;
}

// On the main queue: the latency sample, the slow-answer line and the sentence-start rule.
void deliver(const std::string& text, std::optional<std::string> answer, double ms,
             const Completion& completion) {
    const int chars = characterCount(text);
    // Failures are not sampled, so a timeout cannot distort the latency figures.
    if (answer) {
        PolishLatency::record(chars, ms);
    }
    // Failures do reach this test: a request that times out after 12 s is logged as about 12000
    // ms, while a missing port passes 0 and stays below the threshold of 120.
    if (ms >= slowAnswerMs) {
        const auto summary = PolishLatency::summary();
        Log::write("polish/corrector: answer " + std::to_string(static_cast<long long>(ms)) + " ms for " +
                   std::to_string(chars) + " chars" + (summary ? " (" + *summary + ")" : ""));
    }
    completion(withSentenceStarts(text, std::move(answer)));
}

} // namespace

void askCorrector(const std::string& text, Completion completion) {
    // A stage without a corrector of its own falls through to the server. The closure shares
    // ownership of the stage, so it outlives the delay.
    if (std::shared_ptr<ComposeStage> stage = ComposeStage::current(); stage && stage->corrector) {
        // The stage answers on a global queue; the answer is handed to the main queue like the
        // server's, so the completion always runs where the field work does.
        DispatchQueue::global(platform::QualityOfService::defaultQoS)
            .asyncAfter(stage->correctorDelay, [stage, text, completion = std::move(completion)] {
                std::optional<std::string> answer = stage->corrector(text);
                DispatchQueue::main().async([text, answer = std::move(answer), completion] {
                    completion(withSentenceStarts(text, answer));
                });
            });
        return;
    }
    EngineIdle::touchOtherWork();
    // A server that has answered needs no wait, so the request can start on the calling thread.
    // Otherwise ensureReady may block and has to run on a background queue.
    if (CorrectorManager::shared().hasAnswered()) {
        requestCorrection(text, std::move(completion));
        return;
    }
    DispatchQueue::global(platform::QualityOfService::userInitiated)
        .async([text, completion = std::move(completion)] {
            // The outcome is not looked at here: without a port, requestCorrection reports no
            // answer by itself.
            CorrectorManager::shared().ensureReady();
            requestCorrection(text, completion);
        });
}

void requestCorrection(const std::string& text, Completion completion) {
    // Taken after any wait for readiness, so the server's start-up does not count as answer time.
    const double start = clientUptime();
    const std::optional<int> port = CorrectorManager::shared().port();
    if (!port) {
        DispatchQueue::main().async([text, completion = std::move(completion)] {
            deliver(text, std::nullopt, 0, completion);
        });
        return;
    }
    platform::Http::Request request;
    request.method = "POST";
    request.url = "http://127.0.0.1:" + std::to_string(*port) + "/correct";
    request.body = text;
    request.timeout = requestTimeout;
    (void)platform::Http::shared().send(
        std::move(request), DispatchQueue::global(platform::QualityOfService::utility),
        [text, start, completion = std::move(completion)](
            std::expected<platform::Http::Response, platform::Http::Error> result) {
            // Stays empty on a transport error, another status or a body that is not UTF-8. An
            // empty body with status 200 is kept as an empty string, so a caller that needs text
            // must test for that as well.
            std::optional<std::string> answer;
            // Whatever else answers there (an error page, another program) is not a correction.
            if (result && result->status == 200 && Text::isValidUtf8(result->body)) {
                answer = result->body;
                CorrectorManager::shared().markAnswered();
            }
            // Measured before the hop to the main queue, so a busy main thread does not lengthen
            // the sample.
            const double ms = (clientUptime() - start) * 1000;
            DispatchQueue::main().async([text, answer = std::move(answer), ms, completion] {
                deliver(text, answer, ms, completion);
            });
        });
}

} // namespace marlet::PolishCorrectorClient
