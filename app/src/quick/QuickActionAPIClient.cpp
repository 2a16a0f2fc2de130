/*
 * Turns a text selection into a request, sends it over one of two routes and decodes the JSON
 * answer into a result. perform() checks the route and the action first and reports those failures
 * directly. After that ReadBeforeSending::start receives three closures: one masks the text and
 * builds the body, one hands it to the route, and one reports a cancellation. They share a record
 * of what was sent, which is filled by the masking step and moved into a successful result.
 */
#include "quick/QuickActionAPIClient.hpp"

#include "ai/ReadBeforeSending.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"
#include "quick/CloudActionHistory.hpp"

namespace marlet {
namespace {

struct SharedQuickActionAPIClient {
    QuickActionAPIClient client;
};

} // namespace

QuickActionAPIClient::QuickActionAPIClient(QuickRequestRoutes routes) : routes_(std::move(routes)) {}

QuickActionAPIClient& QuickActionAPIClient::shared() {
    return platform::Platform::current().shared<SharedQuickActionAPIClient>().client;
}

std::shared_ptr<AICall> QuickActionAPIClient::perform(const std::string& text, QuickActionID action,
                                                      ScreenCommandRoute route,
                                                      GatewayStream::OnDelta onDelta,
                                                      Completion completion) const {
    const std::string raw(rawValue(action));
    if (!routes_.isReady(route)) {
        auto reason = routes_.unavailableReason(route);
        // The log line comes first because the next statement moves the reason into the error.
        Log::write("Quick Actions API: " + raw + " not sent - " + reason.resolved());
        completion(std::unexpected(Error(QuickActionAPIError::notReady(std::move(reason)))));
        return nullptr;
    }
    // This body is not the one sent; it only proves that the action has a wire name, which the
    // `read` closure below dereferences without a check. The request's own body is built there
    // from the masked text.
    auto body = requestBody(text, action, route);
    if (!body) {
        completion(std::unexpected(Error(QuickActionAPIError::invalidRequest())));
        return nullptr;
    }
    const double start = QuickRequestRoutes::now();
    const std::string suffix(QuickRequestRoutes::logSuffix(route));
    // `finish` is copied into both the sending and the cancelling closure. The pointers let all
    // copies share one completion and one record of the sent text.
    auto done = std::make_shared<Completion>(std::move(completion));
    auto sent = std::make_shared<QuickActionSent>();
    auto finish = [start, action, route, raw, suffix, sent,
                   done](std::expected<platform::Json, AIError> outcome) {
        const Completion& completion = *done;
        const auto milliseconds = std::to_string(QuickRequestRoutes::elapsedMilliseconds(start));
        if (!outcome) {
            Log::write("Quick Actions API" + suffix + ": " + raw + " failed after " + milliseconds +
                       " ms - " + logDescription(outcome.error()));
            completion(std::unexpected(Error(outcome.error())));
            return;
        }
        auto result = decodeResult(*outcome, action, route);
        if (!result) {
            Log::write("Quick Actions API" + suffix + ": result not decoded, " + milliseconds + " ms");
            completion(std::unexpected(Error(result.error())));
            return;
        }
        // Logs the length of the answer, not its content.
        Log::write("Quick Actions API" + suffix + ": " + raw + ", " + milliseconds + " ms, " +
                   std::to_string(platform::Text::graphemeCount(result->text)) + " chars");
        // The record can be moved out rather than copied because the completion runs only once.
        result->sent = std::move(*sent);
        completion(std::move(*result));
    };
    // The selection is read once, off the main thread; the answer's check puts back what it took out.
    auto read = [text, route, wire = *wireName(action), sent] {
        *sent = sentOf(text, route);
        // Uses the masked text that sentOf() just stored, not the raw selection captured beside
        // it.
        return ContextHygiene::redactPayload(bodyFor(wire, sent->text), {"/input/text"});
    };
    // Mutable because it moves `onDelta` and `finish` out of its own captures, so it is good for
    // one call only.
    auto send = [routes = routes_, route, onDelta = std::move(onDelta),
                 finish](const ContextHygiene::RedactedPayload& read) mutable {
        // Only the gateway route is given `onDelta`; on the other route the caller gets no partial
        // text, just the final outcome.
        if (route == ScreenCommandRoute::currentCloud) {
            return routes.gateway(path, read, QuickRequestRoutes::replySoFar(std::move(onDelta)),
                                  QuickRequestRoutes::answerOf(std::move(finish)), gatewayTimeout);
        }
        return routes.chatGPT(AIOperation::quickAction, read, nullptr, std::move(finish), chatGPTTimeout);
    };
    // A cancellation goes through `finish` as well, so it is logged with its elapsed time and
    // reaches the completion like other failures.
    return ReadBeforeSending::start(std::move(read), std::move(send), [finish] {
        finish(std::unexpected(AIError(GatewayStreamError::cancelled())));
    });
}

// Gives nullopt when the action has no wire name. The text is cut to the route's limit here but
// not masked.
std::optional<platform::Json> QuickActionAPIClient::requestBody(const std::string& text, QuickActionID action,
                                                                ScreenCommandRoute route) {
    const auto wire = wireName(action);
    if (!wire) {
        return std::nullopt;
    }
    return bodyFor(*wire, cut(text, route));
}

platform::Json QuickActionAPIClient::bodyFor(std::string_view wire, std::string text) {
    return platform::Json{
        {"action", std::string(wire)}, {"input", {{"text", std::move(text)}}}, {"response_mode", "stream"}};
}

std::string QuickActionAPIClient::cut(const std::string& text, ScreenCommandRoute route) {
    if (const auto limit = inputLimit(route)) {
        const auto boundaries = platform::Text::graphemeBoundaries(text);
        // The list holds the start and the end as well, so n characters give n + 1 boundaries.
        // With a limit of 20000, a text of 20001 characters has 20002 boundaries, more than 20001,
        // and is cut at boundary 20000, the byte offset where the first surplus character begins.
        // A text of exactly 20000 passes whole.
        if (boundaries.size() > *limit + 1) {
            return text.substr(0, boundaries[*limit]);
        }
    }
    return text;
}

// Cuts before masking, so the limit applies to the person's own text. The last field tells whether
// something was cut off; it compares the sizes before masking, since masking can change the length
// too.
QuickActionSent QuickActionAPIClient::sentOf(const std::string& text, ScreenCommandRoute route) {
    const std::string sent = cut(text, route);
    auto masked = ContextHygiene::redactTextKeepingValues(sent);
    return QuickActionSent{std::move(masked.text), std::move(masked.values), sent.size() < text.size()};
}

// nullopt means no limit: cut() then returns the text whole and decodeResult() skips its length
// check.
std::optional<std::size_t> QuickActionAPIClient::inputLimit(ScreenCommandRoute route) {
    if (route == ScreenCommandRoute::currentCloud) {
        return maxInputCharacters;
    }
    return std::nullopt;
}

std::expected<QuickActionTransformResult, QuickActionAPIError>
QuickActionAPIClient::decodeResult(const platform::Json& answer, QuickActionID action,
                                   ScreenCommandRoute route) {
    const auto invalid = std::unexpected(QuickActionAPIError::invalidResponse());
    const auto text = platform::jsonString(answer, "text");
    const auto language = platform::jsonString(answer, "output_language");
    const auto confirmation = platform::jsonBool(answer, "needs_confirmation");
    const auto warning = platform::jsonString(answer, "warning");
    // All four fields must be present with the right type. An empty warning is accepted, but a
    // text that is empty after trimming is not.
    if (!text || !language || !confirmation || !warning) {
        return invalid;
    }
    const auto trimmed = platform::Text::trimmed(*text);
    if (trimmed.empty()) {
        return invalid;
    }
    // The answer is held to the same limit as the input, counted after trimming.
    if (const auto limit = inputLimit(route); limit && platform::Text::graphemeCount(trimmed) > *limit) {
        return invalid;
    }
    // perform() fills in `sent` afterwards; this function sees only the answer.
    return QuickActionTransformResult{
        CloudActionHistory::actionTitle(answer, title(action)),
        std::string(trimmed),
        *language,
        *confirmation,
        std::string(platform::Text::trimmed(*warning)),
        0,
        {},
    };
}

std::string QuickActionAPIClient::logDescription(const AIError& error) {
    if (const auto* provider = std::get_if<AIProviderError>(&error);
        provider && provider->kind == AIProviderError::Kind::gatewayRefused) {
        // A refusal is logged by its code instead of the text made for the person.
        return "gateway " + std::string(GatewayError::rawValue(provider->gateway.code));
    }
    return errorText(error).resolved();
}

InterfaceText errorDescription(const QuickActionAPIClient::Error& error) {
    if (const auto* own = std::get_if<QuickActionAPIError>(&error)) {
        return errorDescription(*own);
    }
    // The variant has just two alternatives, so the error must be an AIError here.
    return errorText(std::get<AIError>(error));
}

} // namespace marlet
