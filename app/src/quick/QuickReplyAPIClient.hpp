#pragma once

#include "ai/AIErrors.hpp"
#include "ai/QuickReplyResult.hpp"
#include "ai/ReplyProfile.hpp"
#include "ai/ReplyTaskKind.hpp"
#include "ai/ScreenCommandRoute.hpp"
#include "ai/ScreenContextSource.hpp"
#include "platform/foundation/Json.hpp"
#include "quick/QuickRequestRoutes.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace marlet {

struct QuickReplyError {
    enum class Kind { notReady, invalidRequest, invalidResponse };

    Kind kind;
    InterfaceText reason{}; // why the route cannot run, for `notReady`

    static QuickReplyError notReady(InterfaceText reason) { return {Kind::notReady, std::move(reason)}; }
    static QuickReplyError invalidRequest() { return {Kind::invalidRequest, {}}; }
    static QuickReplyError invalidResponse() { return {Kind::invalidResponse, {}}; }
    bool operator==(const QuickReplyError&) const = default;
    InterfaceText text() const;
};

// Sends one reply request (answer what is on screen, write, translate) and decodes the answer. Asks
// no consent and shows nothing: its caller does both.
class QuickReplyAPIClient {
public:
    static constexpr std::string_view path = "v1/operations/quick-replies";
    static constexpr std::size_t replyCeiling = 8000;

    using Error = std::variant<QuickReplyError, AIError>;
    using Outcome = std::expected<QuickReplyResult, Error>;
    using Completion = std::function<void(Outcome)>;
    // The reply so far, each time it grows.
    using OnDelta = std::function<void(const std::string&)>;
    // How many secrets the reading of the request hid, before the answer.
    using OnRead = std::function<void(std::size_t hidden)>;

    explicit QuickReplyAPIClient(QuickRequestRoutes routes = QuickRequestRoutes::live());
    static QuickReplyAPIClient& shared();

    // Main thread. The completion runs once, before this returns when the route cannot run, else on
    // the main queue. `text` comes as the screen context's reading left it; the rest of the request is
    // read on ContextHygiene's queue before it goes, and `onRead` hears what that reading hid.
    std::shared_ptr<AICall> perform(const std::string& text, const std::string& intent,
                                    ScreenContextSource source, const ReplyProfile& profile,
                                    ReplyTaskKind mode, ScreenCommandRoute route, OnRead onRead,
                                    OnDelta onDelta, Completion completion) const;
    // Where the screen context stands in a request's body.
    static constexpr std::string_view contextPointer = "/context/text";

    static platform::Json requestBody(const std::string& text, const std::string& intent,
                                      ScreenContextSource source, const ReplyProfile& profile,
                                      ReplyTaskKind mode);
    static platform::Json styleBody(const ReplyProfile& profile, ReplyTaskKind mode);
    static std::string_view sourceName(ScreenContextSource source);
    // Logs why an answer is refused.
    static std::expected<QuickReplyResult, QuickReplyError> parseResult(const platform::Json& answer);
    // The first line of `actionTitle`, its spaces collapsed, at most 80 characters; the fallback when
    // that is empty or only says the answer is ready.
    static std::string displayTitle(std::string_view actionTitle, const std::string& fallback);

private:
    QuickRequestRoutes routes_;
};

InterfaceText errorDescription(const QuickReplyAPIClient::Error& error);

} // namespace marlet
