/*
 * Sends a quick reply request built from screen text and checks the answer before the caller sees
 * it. perform() refuses a route that is not ready; otherwise it builds the JSON body, has it
 * redacted, and sends it through the gateway or ChatGPT. Both routes and cancellation end in one
 * finish closure, which logs, parses and calls the completion. displayTitle() stands apart from
 * that path and only shortens a title for display.
 */
#include "quick/QuickReplyAPIClient.hpp"

#include "ai/ReadBeforeSending.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"
#include "quick/CloudActionHistory.hpp"
#include "quick/QuickActionAPIClient.hpp"

#include <array>

namespace marlet {
namespace {

// Counted in graphemes, not bytes, so Cyrillic titles get the same length as Latin ones.
constexpr std::size_t displayTitleLimit = 80;
// Titles that say nothing about the reply. Entries must be lowercase with single spaces, because
// displayTitle() compares them with text already put in that form.
constexpr std::array<std::string_view, 5> genericReplyTitles{"готов ответ", "ответ готов", "answer ready",
                                                             "done", "готово"};

struct SharedQuickReplyAPIClient {
    QuickReplyAPIClient client;
};

// A signature or rule made only of whitespace goes out as an empty string.
std::string replyStyleText(const std::string& text) {
    return std::string(platform::Text::trimmed(text));
}

// Only matchIncoming has a separate wire name. Other lengths are sent as their raw value, so
// renaming a raw value changes the request.
std::string_view lengthWireName(ReplyProfile::Length length) {
    return length == ReplyProfile::Length::matchIncoming ? "match_context" : ReplyProfile::rawValue(length);
}

// The pieces of `text` between characters for which `isBreak` holds, empty pieces dropped.
template <typename IsBreak>
std::vector<std::string> replyTitlePieces(std::string_view text, IsBreak isBreak) {
    std::vector<std::string> pieces;
    std::string piece;
    // Walks code points and not bytes, so a multi-byte character is never split. Splitting "  a
    // b" on whitespace gives "a" and "b".
    for (char32_t c : platform::Text::codePoints(text)) {
        if (isBreak(c)) {
            if (!piece.empty()) {
                pieces.push_back(std::move(piece));
                // A moved-from string has unspecified contents, so it is cleared before the next
                // piece is collected.
                piece.clear();
            }
        } else {
            piece += platform::Text::fromCodePoint(c);
        }
    }
    // The last piece has no break after it and is added here.
    if (!piece.empty()) {
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

} // namespace

// Only notReady uses the stored reason; the other kinds have fixed texts. invalidResponse leaves
// the switch, so the final return also covers a value outside the enum.
InterfaceText QuickReplyError::text() const {
    switch (kind) {
    case Kind::notReady:
        return reason;
    case Kind::invalidRequest:
        return TableText{"quickReply.err.invalidRequest",
                         "Не удалось подготовить запрос. Попробуйте ещё раз."};
    case Kind::invalidResponse:
        break;
    }
    return TableText{"quickReply.err.invalidResponse", "Marlet не понял ответ облака. Попробуйте ещё раз."};
}

QuickReplyAPIClient::QuickReplyAPIClient(QuickRequestRoutes routes) : routes_(std::move(routes)) {}

QuickReplyAPIClient& QuickReplyAPIClient::shared() {
    return platform::Platform::current().shared<SharedQuickReplyAPIClient>().client;
}

// A null return means the route was not ready and the completion has already run, inside this
// call. Callers must therefore be prepared for the completion before they hold a call handle.
std::shared_ptr<AICall> QuickReplyAPIClient::perform(const std::string& text, const std::string& intent,
                                                     ScreenContextSource source, const ReplyProfile& profile,
                                                     ReplyTaskKind mode, ScreenCommandRoute route,
                                                     OnRead onRead, OnDelta onDelta,
                                                     Completion completion) const {
    if (!routes_.isReady(route)) {
        auto reason = routes_.unavailableReason(route);
        Log::write("Quick Reply API: request not sent - " + reason.resolved());
        completion(std::unexpected(Error(QuickReplyError::notReady(std::move(reason)))));
        return nullptr;
    }
    const double start = QuickRequestRoutes::now();
    const std::string label(QuickRequestRoutes::logSuffix(route));
    // finish is copied into both send and the cancel handler. The shared pointer lets the copies
    // use one completion, even if its type can only be moved.
    auto done = std::make_shared<Completion>(std::move(completion));
    auto finish = [start, label, done](std::expected<platform::Json, AIError> outcome) {
        const Completion& completion = *done;
        const auto milliseconds = std::to_string(QuickRequestRoutes::elapsedMilliseconds(start));
        if (!outcome) {
            Log::write("Quick Reply API" + label + ": failed after " + milliseconds + " ms - " +
                       QuickActionAPIClient::logDescription(outcome.error()));
            completion(std::unexpected(Error(outcome.error())));
            return;
        }
        auto result = parseResult(*outcome);
        // parseResult() logs its own reason for refusing an answer, so nothing is logged here.
        if (!result) {
            completion(std::unexpected(Error(result.error())));
            return;
        }
        Log::write("Quick Reply API" + label + ": done in " + milliseconds + " ms, " +
                   std::to_string(platform::Text::graphemeCount(result->reply)) + " chars");
        completion(std::move(*result));
    };
    // The body is built now, during perform(), while redaction waits until read is called. The
    // closure thus holds its own data and no references to the arguments.
    auto read = [body = requestBody(text, intent, source, profile, mode)] {
        return ContextHygiene::redactPayload(body, {std::string(contextPointer)});
    };
    // Copies the routes instead of capturing this, so a pending call does not depend on the client
    // object. It is mutable because it moves onDelta and finish out, which makes it good for one
    // call only.
    auto send = [routes = routes_, route, onRead = std::move(onRead), onDelta = std::move(onDelta),
                 finish](const ContextHygiene::RedactedPayload& body) mutable {
        // The count is reported before the request goes out on either route.
        if (onRead) {
            onRead(body.count());
        }
        // The gateway needs adapters around onDelta and finish, while ChatGPT takes them as they
        // are. Any route other than currentCloud falls through to ChatGPT.
        if (route == ScreenCommandRoute::currentCloud) {
            return routes.gateway(path, body, QuickRequestRoutes::replySoFar(std::move(onDelta)),
                                  QuickRequestRoutes::answerOf(std::move(finish)),
                                  QuickActionAPIClient::gatewayTimeout);
        }
        return routes.chatGPT(AIOperation::quickReply, body, std::move(onDelta), std::move(finish),
                              QuickActionAPIClient::chatGPTTimeout);
    };
    // Cancellation goes through finish as an error, so it is logged and delivered like any other
    // failure.
    return ReadBeforeSending::start(std::move(read), std::move(send), [finish] {
        finish(std::unexpected(AIError(GatewayStreamError::cancelled())));
    });
}

platform::Json QuickReplyAPIClient::requestBody(const std::string& text, const std::string& intent,
                                                ScreenContextSource source, const ReplyProfile& profile,
                                                ReplyTaskKind mode) {
    return {{"mode", std::string(rawValue(mode))},
            {"context", {{"text", text}, {"source", std::string(sourceName(source))}}},
            {"intent", intent},
            {"style", styleBody(profile, mode)},
            {"response_mode", "stream"}};
}

// Both branches return the same five keys. A translation ignores the profile, so the user's
// signature and custom rule are not sent with it.
platform::Json QuickReplyAPIClient::styleBody(const ReplyProfile& profile, ReplyTaskKind mode) {
    if (mode == ReplyTaskKind::translate) {
        return {{"medium", "auto"},
                {"tone", "auto"},
                {"length", "match_context"},
                {"signature", ""},
                {"custom_rule", ""}};
    }
    return {{"medium", std::string(ReplyProfile::rawValue(profile.medium))},
            {"tone", std::string(ReplyProfile::rawValue(profile.tone))},
            {"length", std::string(lengthWireName(profile.length))},
            {"signature", replyStyleText(profile.signature)},
            {"custom_rule", replyStyleText(profile.extra)}};
}

// These strings are part of the request, separate from the enum names. ocr shares the final return
// with any unexpected value.
std::string_view QuickReplyAPIClient::sourceName(ScreenContextSource source) {
    switch (source) {
    case ScreenContextSource::axSelection:
        return "selection";
    case ScreenContextSource::axWindow:
        return "accessibility_window";
    case ScreenContextSource::ocr:
        break;
    }
    return "window_ocr";
}

std::expected<QuickReplyResult, QuickReplyError>
QuickReplyAPIClient::parseResult(const platform::Json& answer) {
    const auto invalid = std::unexpected(QuickReplyError::invalidResponse());
    // Returns whether the key is present and whether it has the wanted type. An answer that is not
    // an object reports every key as absent, and find() is not called on it.
    const auto read = [&answer](const char* key, bool boolean) {
        if (!answer.is_object()) {
            return std::pair{false, false};
        }
        const auto found = answer.find(key);
        const bool present = found != answer.end();
        return std::pair{present, present && (boolean ? found->is_boolean() : found->is_string())};
    };
    std::vector<std::string> missing;
    bool matches = true;
    // All four fields are required, even warning, which may be empty but must be a string. The
    // loop does not stop at the first problem, so the log lists every absent key.
    for (auto [key, boolean] : {std::pair{"reply", false}, std::pair{"output_language", false},
                                std::pair{"needs_confirmation", true}, std::pair{"warning", false}}) {
        const auto [present, typed] = read(key, boolean);
        matches = matches && typed;
        // A wrong type fails the match without being listed: if only "reply" is wrong, holding 5,
        // the log shows an empty missing list.
        if (!present) {
            missing.emplace_back(key);
        }
    }
    if (!matches) {
        Log::write("Quick Reply: result does not match the schema, missing [" +
                   platform::Text::joined(missing, ", ") + "]");
        return invalid;
    }
    // Indexing a const answer and taking the string by reference both rely on the checks above, so
    // this must stay after them.
    const auto& reply = answer["reply"].get_ref<const std::string&>();
    // Trimming is only for this test; the reply is returned with its whitespace intact.
    if (platform::Text::trimmed(reply).empty()) {
        Log::write("Quick Reply: the reply is empty");
        return invalid;
    }
    // A reply of exactly replyCeiling graphemes passes. A longer one is refused, not cut.
    if (const auto count = platform::Text::graphemeCount(reply); count > replyCeiling) {
        Log::write("Quick Reply: the reply exceeds the ceiling - " + std::to_string(count) + " chars of " +
                   std::to_string(replyCeiling));
        return invalid;
    }
    return QuickReplyResult{
        CloudActionHistory::actionTitle(
            answer, Localization::string("result.title.screenReply", "Ответ по содержимому экрана")),
        reply,
        answer["output_language"].get<std::string>(),
        answer["needs_confirmation"].get<bool>(),
        answer["warning"].get<std::string>(),
        {},
    };
}

// Takes the first non-empty line and collapses its whitespace: "\n Meeting   notes\nmore" becomes
// "Meeting notes". The fallback replaces a blank or generic title.
std::string QuickReplyAPIClient::displayTitle(std::string_view actionTitle, const std::string& fallback) {
    const auto lines =
        replyTitlePieces(actionTitle, [](char32_t c) { return platform::Text::isLineBreak(c); });
    // A title of nothing but line breaks yields no lines, so front() must not be called on it.
    const auto words = replyTitlePieces(lines.empty() ? std::string() : lines.front(),
                                        [](char32_t c) { return platform::Text::isWhitespace(c); });
    const auto joined = platform::Text::joined(words, " ");
    if (joined.empty()) {
        return fallback;
    }
    const auto lowered = platform::Text::lowercased(joined);
    // The whole title has to match: "Done" gives the fallback, "Done with tests" is kept.
    for (auto generic : genericReplyTitles) {
        if (lowered == generic) {
            return fallback;
        }
    }
    // Boundaries include both ends, so n graphemes give n + 1 offsets. With 80 graphemes there are
    // 81 and the title is kept; with 81 there are 82, and it is cut at offset 80, the end of the
    // 80th grapheme.
    const auto boundaries = platform::Text::graphemeBoundaries(joined);
    return boundaries.size() > displayTitleLimit + 1 ? joined.substr(0, boundaries[displayTitleLimit])
                                                     : joined;
}

// Error holds either this client's own error or an AIError. A further alternative would need its
// own branch, because std::get throws on a mismatch.
InterfaceText errorDescription(const QuickReplyAPIClient::Error& error) {
    if (const auto* own = std::get_if<QuickReplyError>(&error)) {
        return own->text();
    }
    return errorText(std::get<AIError>(error));
}

} // namespace marlet
