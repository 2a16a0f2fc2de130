/*
 * Runs a browser sign-in from a fresh verifier to a stored session. signIn claims the single
 * active slot, derives the challenge and opens the browser; the callback address is then checked
 * for its code, the code is exchanged over HTTP, and the decoded session is stored through the
 * account. Failures on the way go through finish, which frees the slot before it calls the
 * completion. The mutex guards the slot, the window and the browser session, and is not held while
 * a completion runs.
 */
#include "account/GoogleSignIn.hpp"

#include "account/AccountExchange.hpp"
#include "account/AccountRequests.hpp"
#include "account/MarletSupabaseAccount.hpp"
#include "account/TokenEndpointRecords.hpp"
#include "account/TokenRefusal.hpp"
#include "account/TokenResponseChecks.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/foundation/Url.hpp"

#include <algorithm>

namespace marlet {
namespace {

// 32 bytes are 256 bits, which base64url writes at 6 bits a character as 43 characters without
// padding: the shortest length isWellFormedVerifier accepts.
constexpr std::size_t pkceVerifierBytes = 32;
constexpr double codeExchangeTimeLimit = 15;

bool isSchemeLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isSchemeLetterOrDigit(char c) {
    return isSchemeLetter(c) || (c >= '0' && c <= '9');
}

// 43 to 128 characters of A-Z, a-z, 0-9, "-", ".", "_" and "~".
bool isWellFormedVerifier(std::string_view verifier) {
    return verifier.size() >= 43 && verifier.size() <= 128 && std::ranges::all_of(verifier, [](char c) {
               return isSchemeLetterOrDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
           });
}

bool isWellFormedChallenge(std::string_view challenge) {
    // A SHA-256 digest is 32 bytes, so its unpadded base64url form has exactly 43 characters.
    // Unlike a verifier, it cannot contain "." or "~".
    return challenge.size() == 43 && std::ranges::all_of(challenge, [](char c) {
               return isSchemeLetterOrDigit(c) || c == '-' || c == '_';
           });
}

bool isWellFormedScheme(std::string_view scheme) {
    // The length is tested first, so front and substr(1) are not reached with an empty scheme.
    return scheme.size() >= 2 && scheme.size() <= 64 && isSchemeLetter(scheme.front()) &&
           std::ranges::all_of(scheme.substr(1), [](char c) {
               return isSchemeLetterOrDigit(c) || c == '+' || c == '-' || c == '.';
           });
}

// The code of a callback address that keeps every rule, as it was sent; else the failure.
std::expected<std::string, MarletSupabaseAccountError> callbackCode(const std::string& callbackURL,
                                                                    const std::string& scheme) {
    const auto url = platform::Url::parse(callbackURL);
    // Scheme and host are compared without regard to case, but the path must match exactly: a host
    // of "AUTH" passes, a path of "/Callback" does not. A user, password, port or fragment refuses
    // the address too.
    if (!url || platform::Text::lowercased(url->scheme) != platform::Text::lowercased(scheme) ||
        platform::Text::lowercased(url->host) != "auth" || url->path != "/callback" || url->user ||
        url->password || url->port || url->fragment) {
        return std::unexpected(MarletSupabaseAccountError::invalidCallback);
    }
    const auto items = url->queryItems();
    if (!items || items->empty()) {
        return std::unexpected(MarletSupabaseAccountError::invalidCallback);
    }
    // Looked for before the count of items is checked. An answer such as
    // "error=x&error_description=y" is thus reported as a refused authorization, not as a
    // malformed callback.
    if (std::ranges::any_of(*items, [](const auto& item) { return item.name == "error"; })) {
        return std::unexpected(MarletSupabaseAccountError::authorizationFailed);
    }
    const auto& only = items->front();
    // The code must be the one and only item: "code=...&state=x" has two and is refused, as is a
    // code without a value or one that canonicalUUID does not accept.
    if (items->size() != 1 || only.name != "code" || !only.value ||
        !TokenResponseChecks::canonicalUUID(*only.value)) {
        return std::unexpected(MarletSupabaseAccountError::invalidCallback);
    }
    return *only.value;
}

} // namespace

std::optional<std::string> GoogleSignIn::codeChallenge(std::string_view verifier) {
    if (!isWellFormedVerifier(verifier)) {
        return std::nullopt;
    }
    return platform::Crypto::base64urlEncode(platform::Crypto::sha256(verifier));
}

// The challenge and the scheme are checked before they go into the address, so a bad build setting
// for the scheme ends in an empty result and not in a browser that could not return here.
std::optional<std::string> GoogleSignIn::authorizeURL(std::string_view challenge) const {
    const std::string& scheme = account_.services_.callbackScheme;
    if (!isWellFormedChallenge(challenge) || !isWellFormedScheme(scheme)) {
        return std::nullopt;
    }
    const std::string redirectURI = scheme + "://auth/callback";
    const auto base = platform::Url::parse(account_.configuration().baseURL);
    // The redirect address is parsed just to see that it is well formed; its text is what goes
    // into the query.
    auto url = base && platform::Url::parse(redirectURI)
                   ? platform::Url::parse(platform::Url::appendingPath(*base, "auth/v1/authorize"))
                   : std::nullopt;
    if (!url) {
        return std::nullopt;
    }
    url->query = platform::Url::encodedQuery({{"provider", "google"},
                                              {"redirect_to", redirectURI},
                                              {"code_challenge", std::string(challenge)},
                                              {"code_challenge_method", "s256"}});
    return url->text();
}

bool GoogleSignIn::begin(const std::shared_ptr<platform::Window>& window) {
    std::lock_guard lock(mutex_);
    // The test and the claim happen under one lock, so of two threads that sign in together one
    // gets the slot and the other gets false.
    if (active_) {
        return false;
    }
    active_ = true;
    presentationWindow_ = window;
    return true;
}

void GoogleSignIn::signIn(std::shared_ptr<platform::Window> window, Completion completion) {
    if (!begin(window)) {
        // Told with the lock let go: the completion may sign in again or ask for the anchor.
        completion(std::unexpected(MarletSupabaseAccountError::signInAlreadyActive));
        return;
    }
    // The verifier stays in this process until the code exchange, carried by the browser callback;
    // the browser's address holds just its challenge. The service can then match the two.
    const std::string verifier =
        platform::Crypto::base64urlEncode(platform::Crypto::randomBytes(pkceVerifierBytes));
    const auto challenge = isWellFormedVerifier(verifier) ? codeChallenge(verifier) : std::nullopt;
    const auto url = challenge ? authorizeURL(*challenge) : std::nullopt;
    // The slot is already claimed here, so this ending has to go through finish; a plain return
    // would leave every later sign-in refused as already active.
    if (!url) {
        finish(completion, std::unexpected(MarletSupabaseAccountError::browserUnavailable));
        return;
    }
    // The callback holds the account weakly, since the account owns this object and this object
    // keeps the browser session: a strong pointer would close a cycle. Locking it also keeps
    // "this" alive during the call, because this object is a member of the account.
    std::weak_ptr<MarletSupabaseAccount> weak = account_.weak_from_this();
    auto browser = std::make_shared<platform::WebAuthenticationSession>(
        [this, weak, verifier, completion](const platform::WebAuthenticationSession::Result& result) {
            if (auto account = weak.lock()) {
                browserFinished(result, verifier, completion);
            }
        });
    {
        // Kept before start is called, so the session outlives this function and an ending that
        // comes while start still runs finds it in place to let go.
        std::lock_guard lock(mutex_);
        browserSession_ = browser;
    }
    const bool started = browser->start(
        *url, account_.services_.callbackScheme,
        [this, weak] { return weak.lock() ? presentationAnchor() : nullptr; }, false);
    if (!started) {
        finish(completion, std::unexpected(MarletSupabaseAccountError::browserUnavailable));
    }
}

// The lock covers just the look at the remembered window. It is released before the desktop is
// asked for its key window or for a new one.
std::shared_ptr<platform::Window> GoogleSignIn::presentationAnchor() {
    {
        std::lock_guard lock(mutex_);
        if (auto window = presentationWindow_.lock()) {
            return window;
        }
    }
    auto& windows = platform::Desktop::current().windows();
    if (auto key = windows.keyWindow()) {
        return key;
    }
    return windows.create({});
}

void GoogleSignIn::browserFinished(const platform::WebAuthenticationSession::Result& result,
                                   const std::string& verifier, const Completion& completion) {
    // Whatever the reason the browser gave for ending without an address, the caller hears
    // browserCancelled.
    if (!result) {
        finish(completion, std::unexpected(MarletSupabaseAccountError::browserCancelled));
        return;
    }
    handleCallback(*result, verifier, completion);
}

void GoogleSignIn::handleCallback(const std::string& callbackURL, const std::string& verifier,
                                  const Completion& completion) {
    if (!isWellFormedVerifier(verifier)) {
        finish(completion, std::unexpected(MarletSupabaseAccountError::invalidCallback));
        return;
    }
    const auto code = callbackCode(callbackURL, account_.services_.callbackScheme);
    if (!code) {
        finish(completion, std::unexpected(code.error()));
        return;
    }
    exchangeCode(*code, verifier, completion);
}

void GoogleSignIn::exchangeCode(const std::string& code, const std::string& verifier,
                                const Completion& completion) {
    // The code and its verifier go out together in the body, as the "pkce" grant.
    auto request = AccountRequests::token(account_.configuration(), "pkce",
                                          PKCEGrant{code, verifier}.encoded(), codeExchangeTimeLimit);
    if (!request) {
        finish(completion, std::unexpected(MarletSupabaseAccountError::invalidResponse));
        return;
    }
    std::weak_ptr<MarletSupabaseAccount> weak = account_.weak_from_this();
    // The answer arrives on the account's network queue, so the new session is stored on the same
    // serial queue on which sign-out removes one, and the two cannot overlap.
    AccountExchange::send(*account_.services_.http, std::move(*request), *account_.services_.networkQueue,
                          AccountExchange::answerReadLimit,
                          [this, weak, completion](const AccountExchange::Answer& answer) {
                              if (auto account = weak.lock()) {
                                  codeExchangeCompleted(answer, completion);
                              }
                          });
}

void GoogleSignIn::codeExchangeCompleted(
    const std::expected<platform::Http::Response, platform::Http::Error>& answer,
    const Completion& completion) {
    // No answer, or a status of 500 and above, says nothing about the code itself, so it counts as
    // a transport failure and the body is not examined.
    if (!answer || answer->status >= 500) {
        finish(completion, std::unexpected(MarletSupabaseAccountError::transportUnavailable));
        return;
    }
    if (answer->status != 200) {
        // Only the service's own words refuse the sign-in: a proxy's page, a network's sign-in or a
        // redirect stands in front of it and says nothing of the code.
        const bool refused = TokenRefusal::refusesAuthorizationCode(answer->body);
        finish(completion, std::unexpected(refused ? MarletSupabaseAccountError::authorizationFailed
                                                   : MarletSupabaseAccountError::transportUnavailable));
        return;
    }
    const auto session = account_.decodeTokenResponse(answer->body, "OAuth");
    if (!session) {
        finish(completion, std::unexpected(MarletSupabaseAccountError::invalidResponse));
        return;
    }
    // Forced, so the revision of 0 is not compared: the new sign-in replaces whatever session is
    // there and lets go of a refresh still running for it.
    if (auto stored = account_.storeSession(*session, 0, true); !stored) {
        finish(completion, std::unexpected(stored.error()));
        return;
    }
    Log::write("account/oauth: Supabase session stored in the bundle-scoped Keychain item");
    finish(completion, {});
}

void GoogleSignIn::finish(const Completion& completion,
                          std::expected<void, MarletSupabaseAccountError> outcome) {
    std::shared_ptr<platform::WebAuthenticationSession> browser; // let go outside the lock
    {
        std::lock_guard lock(mutex_);
        // Cleared before the completion runs; otherwise a sign-in started from within it would be
        // refused as already active.
        active_ = false;
        browser = std::move(browserSession_);
    }
    completion(outcome);
}

} // namespace marlet
