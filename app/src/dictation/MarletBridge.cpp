/*
 * Recognises dictations that start with the app's name and posts the rest to the local listener. A
 * post passes through a fixed chain: cut out the command, read the token, check who owns the
 * listener, then send. A failure at any step reports false through the completion, which the
 * caller can take as the sign to paste normally. The owner lookup is a stored function, so it can
 * be replaced through the constructor.
 */
#include "dictation/MarletBridge.hpp"

#include "common/AppIdentity.hpp"
#include "common/Log.hpp"
#include "dictation/MarletBridgeToken.hpp"
#include "dictation/MarletVoicePayload.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/foundation/TcpListeners.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <unistd.h>

namespace marlet {
namespace {

using platform::Text;

constexpr std::string_view unavailable = "Marlet bridge: unavailable — ordinary paste";

bool isBoundary(char32_t c) {
    return Text::isWhitespace(c) || c == U',' || c == U'.' || c == U':' || c == U';' || c == U'—' ||
           c == U'-';
}

// The text without the code points of `drop` at either end.
std::string trimmed(std::string_view text, bool (*drop)(char32_t)) {
    const auto points = Text::codePoints(text);
    auto first = std::ranges::find_if_not(points, drop);
    auto last = std::find_if_not(points.rbegin(), points.rend(), drop);
    // When every code point is dropped, first is the end while last.base() is the beginning; that
    // inverted range must not reach the string constructor.
    if (first == points.end()) {
        return {};
    }
    return Text::toUtf8(std::u32string(first, last.base()));
}

bool isSpace(char32_t c) {
    return Text::isWhitespace(c);
}

std::vector<uid_t> liveListenerOwners(const std::string& address, int port) {
    std::vector<uid_t> owners;
    for (const auto& listener : platform::TcpListeners::accepting(address, port)) {
        owners.push_back(listener.uid);
    }
    return owners;
}

// The answer of an exchange, on the main thread.
void settle(const std::function<void(bool)>& completion, bool delivered) {
    // A foreign listener, a failed exchange and a status other than 202 all write the same line.
    Log::write(delivered ? "Marlet bridge: addressed command delivered" : unavailable);
    completion(delivered);
}

} // namespace

MarletBridge& MarletBridge::shared() {
    return platform::Platform::current().shared<MarletBridge>();
}

MarletBridge::MarletBridge() : MarletBridge(liveListenerOwners) {}

MarletBridge::MarletBridge(ListenerOwners listenerOwners) : listenerOwners_(std::move(listenerOwners)) {}

// The prefix is compared with the lower-cased text, but the cut is made in the original, so the
// command keeps its case. The position is counted in graphemes because lower-casing can change
// byte lengths. For "Marlet, open Mail." the prefix has 6 graphemes, the cut falls before the
// comma, and trimming boundaries at both ends leaves "open Mail".
std::optional<std::string> MarletBridge::addressedCommand(std::string_view transcript) {
    const std::string text = trimmed(transcript, isSpace);
    const std::string lower = Text::lowercased(text);
    const auto bounds = Text::graphemeBoundaries(text);
    for (std::string_view prefix : prefixes) {
        if (!lower.starts_with(prefix)) {
            continue;
        }
        const std::size_t length = Text::graphemeCount(prefix);
        if (length >= bounds.size()) {
            continue;
        }
        const std::size_t cut = bounds[length];
        // A cut short of the end has one more boundary after it, which makes bounds[length + 1]
        // valid.
        if (cut < text.size()) {
            // The name is only the start of a longer word.
            const auto next = Text::codePoints(std::string_view(text).substr(cut, bounds[length + 1] - cut));
            // In "Marlets go" the next grapheme is "s", so this prefix is refused and the search
            // goes on.
            if (!std::ranges::all_of(next, isBoundary)) {
                continue;
            }
        }
        std::string command = trimmed(std::string_view(text).substr(cut), isBoundary);
        // The name alone, or followed by nothing but punctuation such as "Marlet...", is no
        // command.
        return command.empty() ? std::nullopt : std::optional(std::move(command));
    }
    return std::nullopt;
}

bool MarletBridge::isAddressedCommand(std::string_view transcript) {
    return addressedCommand(transcript).has_value();
}

void MarletBridge::post(std::string_view transcript, std::function<void(bool)> completion) {
    auto command = addressedCommand(transcript);
    if (!command) {
        completion(false);
        return;
    }
    // A command of 8001 graphemes skips the read, so the log gets only the line below; a failed
    // read has already logged its cause by then.
    auto token = Text::graphemeCount(*command) <= longestCommand ? readToken() : std::nullopt;
    if (!token) {
        Log::write("Marlet bridge: token unavailable — ordinary paste");
        completion(false);
        return;
    }
    // This must come before the request is built and sent, since the request carries the token.
    // The refusal is queued rather than called directly, so it arrives later like the answer of a
    // real exchange.
    if (!peerIsOurs()) {
        platform::DispatchQueue::main().async(
            [completion = std::move(completion)] { settle(completion, false); });
        return;
    }
    platform::Http::Request request;
    request.method = "POST";
    request.url = std::string(endpoint);
    // The body has to be set before the headers, because Content-Length is taken from its size in
    // bytes.
    request.body = MarletVoicePayload::make(std::move(*command)).json();
    request.headers = {{"Content-Type", "application/json"},
                       {std::string(tokenHeader), std::move(*token)},
                       {"Content-Length", std::to_string(request.body.size())}};
    request.timeout = requestTimeout;
    request.idleTimeout = idleTimeout;
    platform::Http::shared().send(std::move(request), platform::DispatchQueue::main(),
                                  [completion = std::move(completion)](auto answer) {
                                      settle(completion, answer && answer->status == 202);
                                  });
}

bool MarletBridge::peerIsOurs() const {
    // The question is put for the address and port the HTTP client reports as its target, not for
    // the constants themselves.
    const auto [address, toPort] = platform::Http::shared().connectionTarget(std::string(host), port);
    const auto owners = listenerOwners_(address, toPort);
    // all_of is true for an empty list, so having no listener needs its own test. One foreign
    // owner among several is enough to refuse.
    return !owners.empty() && std::ranges::all_of(owners, [](uid_t owner) { return owner == ::getuid(); });
}

std::optional<std::string> MarletBridge::readToken() {
    const auto path = std::filesystem::path(AppIdentity::supportDirectory()) / "voice-bridge" / "token-v1";
    auto token = MarletBridgeToken::read(path);
    if (!token) {
        Log::write("Marlet bridge: token file " + MarletBridgeToken::describe(token.error()));
        return std::nullopt;
    }
    return std::move(*token);
}

} // namespace marlet
