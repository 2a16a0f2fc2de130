#pragma once

#include "platform/desktop/WebAuthenticationSession.hpp"
#include "platform/foundation/Http.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform {
class Window;
} // namespace marlet::platform

namespace marlet {

class MarletSupabaseAccount;
enum class MarletSupabaseAccountError;

// The account's Google sign-in: the authorization-code flow with a proof key. The person signs in in
// the web authentication session; the service sends the browser to "<scheme>://auth/callback" with
// a one-time code, which is exchanged with its verifier for the session. One at a time per account;
// every ending resets it before its one completion, so a completion may start the next sign-in.
// The verifier, the challenge, the code and the tokens are never logged.
class GoogleSignIn {
public:
    using Completion = std::function<void(std::expected<void, MarletSupabaseAccountError>)>;

    explicit GoogleSignIn(MarletSupabaseAccount& account) : account_(account) {}

    void signIn(std::shared_ptr<platform::Window> window, Completion completion);
    // The window given last while it exists, else the key window, else a new empty one.
    std::shared_ptr<platform::Window> presentationAnchor();

    // base64url (no padding) of the SHA-256 of the verifier; none for a verifier that is not 43 to
    // 128 unreserved characters.
    static std::optional<std::string> codeChallenge(std::string_view verifier);
    // The address the browser opens; none for a challenge that is not 43 base64url characters, or a
    // callback scheme that is not 2 to 64 characters, a letter first, then letters, digits, "+", "-"
    // or ".".
    std::optional<std::string> authorizeURL(std::string_view challenge) const;

private:
    // Marks a sign-in active over `window`; false, and nothing changed, while one is.
    bool begin(const std::shared_ptr<platform::Window>& window);
    void browserFinished(const platform::WebAuthenticationSession::Result& result,
                         const std::string& verifier, const Completion& completion);
    void handleCallback(const std::string& callbackURL, const std::string& verifier,
                        const Completion& completion);
    void exchangeCode(const std::string& code, const std::string& verifier, const Completion& completion);
    void codeExchangeCompleted(const std::expected<platform::Http::Response, platform::Http::Error>& answer,
                               const Completion& completion);
    // Ends the sign-in in progress, then completes it.
    void finish(const Completion& completion, std::expected<void, MarletSupabaseAccountError> outcome);

    MarletSupabaseAccount& account_;
    std::mutex mutex_;
    bool active_ = false;
    std::weak_ptr<platform::Window> presentationWindow_;
    std::shared_ptr<platform::WebAuthenticationSession> browserSession_;
};

} // namespace marlet
