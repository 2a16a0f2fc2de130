#pragma once

#include "ai/AIErrors.hpp"
#include "ai/GatewayStream.hpp"
#include "ai/ScreenCommandRoute.hpp"
#include "platform/foundation/Json.hpp"
#include "quick/QuickActionTypes.hpp"
#include "quick/QuickRequestRoutes.hpp"

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace marlet {

// Sends one cloud quick action on a selection's text and decodes its answer. Keeps nothing: what it
// starts goes back to the caller to cancel.
class QuickActionAPIClient {
public:
    static constexpr std::string_view path = "v1/operations/quick-actions";
    static constexpr double gatewayTimeout = 30;
    static constexpr double chatGPTTimeout = 55;
    static constexpr std::size_t maxInputCharacters = 20000;

    using Error = std::variant<QuickActionAPIError, AIError>;
    using Outcome = std::expected<QuickActionTransformResult, Error>;
    using Completion = std::function<void(Outcome)>;

    explicit QuickActionAPIClient(QuickRequestRoutes routes = QuickRequestRoutes::live());
    static QuickActionAPIClient& shared();

    // Main thread. The completion runs exactly once: before this returns when nothing was started, else
    // on the main queue. The selection is read for secrets on ContextHygiene's queue before it goes;
    // the result says what was sent.
    std::shared_ptr<AICall> perform(const std::string& text, QuickActionID action, ScreenCommandRoute route,
                                    GatewayStream::OnDelta onDelta, Completion completion) const;

    static std::optional<platform::Json> requestBody(const std::string& text, QuickActionID action,
                                                     ScreenCommandRoute route);
    // The selection as a request sends it: cut to the route's limit, then read for secrets (off the
    // main thread), with the values the reading took out.
    static QuickActionSent sentOf(const std::string& text, ScreenCommandRoute route);
    // In characters as the person sees them; none on the person's own route.
    static std::optional<std::size_t> inputLimit(ScreenCommandRoute route);
    static std::expected<QuickActionTransformResult, QuickActionAPIError>
    decodeResult(const platform::Json& answer, QuickActionID action, ScreenCommandRoute route);
    // The failure's short text for log lines.
    static std::string logDescription(const AIError& error);

private:
    static platform::Json bodyFor(std::string_view wire, std::string text);
    static std::string cut(const std::string& text, ScreenCommandRoute route);

    QuickRequestRoutes routes_;
};

InterfaceText errorDescription(const QuickActionAPIClient::Error& error);

} // namespace marlet
