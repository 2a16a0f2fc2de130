/*
 * Prepares authorised gateway requests and answers which key and which route are usable.
 * makeRequest() encodes the body, then checks route, consent and account in that order, and only
 * then asks for an access token; gatewayURLRequest() assembles the headers once the token arrives.
 * Failures are delivered through the completion rather than returned. key() and keySource() share
 * chooseKey(), so both follow the same precedence.
 */
#include "ai/AIProvider.hpp"

#include "account/MarletSupabaseAccount.hpp"
#include "ai/AIRoute.hpp"
#include "ai/BundledKey.hpp"
#include "ai/CloudConsent.hpp"
#include "ai/CodexBridgeError.hpp"
#include "ai/CodexExecutable.hpp"
#include "diagnostics/ContextHygiene.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/foundation/Url.hpp"

namespace marlet::AIProvider {
namespace {

// A personal key wins over the bundled one, and an empty string counts as no key in either place.
// The callback itself may be empty. The bundled key is loaded only when there is no personal one.
std::pair<std::optional<std::string>, AIKeySource>
chooseKey(const std::function<std::optional<std::string>()>& personalKey) {
    if (auto personal = personalKey ? personalKey() : std::nullopt; personal && !personal->empty()) {
        return {personal, AIKeySource::personal};
    }
    if (auto bundled = BundledKey::load(); bundled && !bundled->empty()) {
        return {bundled, AIKeySource::bundled};
    }
    return {std::nullopt, AIKeySource::none};
}

} // namespace

// Gives a new value on each call, so a caller that repeats the same operation must keep the key
// and pass it again.
std::string makeIdempotencyKey() {
    return platform::Text::lowercased(platform::Crypto::uuidString());
}

std::expected<std::string, GatewayStreamError> encodeBody(const ContextHygiene::RedactedPayload& body) {
    // Only a JSON object is sent; an array, a string or null is refused before any network work.
    if (!body.payload().is_object()) {
        return std::unexpected(GatewayStreamError::invalidResponse());
    }
    return platform::dumpJson(body.payload());
}

void makeRequest(std::string_view operationPath, const ContextHygiene::RedactedPayload& body,
                 const std::string& idempotencyKey, double timeout, RequestCompletion completion,
                 platform::Defaults& defaults) {
    auto encoded = encodeBody(body);
    if (!encoded) {
        completion(std::unexpected(AIError(encoded.error())));
        return;
    }
    // On the userKey route the backend address is deliberately left empty, so the call ends as
    // backendNotConfigured even if an address is stored.
    auto base = AIRouteStore::current(defaults) == AIRoute::userKey ? std::nullopt
                                                                    : AIRouteStore::backendURL(defaults);
    auto baseURL = base ? platform::Url::parse(*base) : std::nullopt;
    if (!baseURL) {
        completion(std::unexpected(AIError(AIProviderError::backendNotConfigured())));
        return;
    }
    // Consent is settled before the account is touched, so without it no token is requested.
    if (auto consent = CloudConsent::requireConsent(CloudRecipient::marletCloud, defaults); !consent) {
        completion(std::unexpected(AIError(consent.error())));
        return;
    }
    auto url = platform::Url::appendingPath(*baseURL, operationPath);
    auto configuration = MarletSupabaseConfiguration::current();
    auto account = MarletSupabaseAccount::shared(configuration);
    if (!account) {
        completion(std::unexpected(
            AIError(AIProviderError::accessRefused(AIProviderError::AccessRefusal::signInRequired))));
        return;
    }
    // The callback may run after this function has returned, so it owns copies of all it needs and
    // holds no reference to the parameters.
    account->withAccessToken([url, key = configuration->publishableKey, idempotencyKey, timeout,
                              body = std::move(*encoded),
                              completion = std::move(completion)](MarletSupabaseAccount::TokenResult token) {
        if (!token) {
            // Two account errors become access refusals with a specific reason, sign-in or
            // keychain; the rest are passed on unchanged.
            switch (token.error()) {
            case MarletSupabaseAccountError::authorizationFailed:
                completion(std::unexpected(
                    AIError(AIProviderError::accessRefused(AIProviderError::AccessRefusal::signInRequired))));
                return;
            case MarletSupabaseAccountError::sessionUnanswered:
                completion(std::unexpected(AIError(
                    AIProviderError::accessRefused(AIProviderError::AccessRefusal::keychainUnanswered))));
                return;
            default:
                completion(std::unexpected(AIError(token.error())));
                return;
            }
        }
        auto request = gatewayURLRequest(url, *token, key, idempotencyKey, timeout);
        request.body = body;
        completion(std::move(request));
    });
}

// Leaves the body empty for the caller to set. The Accept header asks for a server-sent event
// stream, while the body sent is JSON.
platform::Http::Request gatewayURLRequest(const std::string& url, const std::string& accessToken,
                                          const std::string& publishableKey,
                                          const std::string& idempotencyKey, double timeout) {
    platform::Http::Request request;
    request.method = "POST";
    request.url = url;
    request.timeout = timeout;
    // With redirects off, the bearer token and the body are not carried on to another address.
    request.followRedirects = false;
    request.headers = {
        {"Authorization", "Bearer " + accessToken},
        {"apikey", publishableKey},
        {"Idempotency-Key", idempotencyKey},
        {"Content-Type", "application/json"},
        {"Accept", "text/event-stream"},
        {"x-region", std::string(region)},
    };
    return request;
}

// Runs the whole choice anew, as keySource() does, so calling both invokes the personal key
// callback twice.
std::optional<std::string> key(const std::function<std::optional<std::string>()>& personalKey) {
    return chooseKey(personalKey).first;
}

AIKeySource keySource(const std::function<std::optional<std::string>()>& personalKey) {
    return chooseKey(personalKey).second;
}

// For personalCodex, ready means that the executable can be located now; other routes depend on
// the stored route settings. makeRequest() still makes its own consent and account checks.
bool isReady(ScreenCommandRoute route) {
    if (route == ScreenCommandRoute::personalCodex) {
        return CodexExecutable::locate().has_value();
    }
    return AIRouteStore::isConfigured();
}

// Follows the same split as isReady() but does not test readiness itself, so it is meaningful only
// after isReady() has returned false.
InterfaceText unavailableReason(ScreenCommandRoute route) {
    return route == ScreenCommandRoute::personalCodex ? CodexBridgeError::executableNotFound().text()
                                                      : AIRouteStore::unavailableReason();
}

} // namespace marlet::AIProvider
