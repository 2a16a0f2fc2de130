/*
 * Builds the account's POST requests as plain values and leaves the sending to its callers. A
 * shared helper joins the configured base address with a path, adds the query and the publishable
 * key, and the public functions then set their own headers and body on the result. An address that
 * does not parse travels through them as an empty optional, so a caller has to check before it
 * sends.
 */
#include "account/AccountRequests.hpp"

#include "platform/foundation/Url.hpp"

namespace marlet::AccountRequests {
namespace {

std::optional<platform::Http::Request> post(const MarletSupabaseConfiguration& configuration,
                                            std::string_view path,
                                            const std::vector<platform::Url::QueryItem>& query,
                                            double timeout) {
    // The base is parsed before the path is joined to it, and the joined text is parsed again so
    // that the query can be set as a field. If either step fails, url stays empty.
    const auto base = platform::Url::parse(configuration.baseURL);
    auto url = base ? platform::Url::parse(platform::Url::appendingPath(*base, path)) : std::nullopt;
    if (!url) {
        return std::nullopt;
    }
    if (!query.empty()) {
        url->query = platform::Url::encodedQuery(query);
    }
    platform::Http::Request request;
    request.method = "POST";
    request.url = url->text();
    request.timeout = timeout;
    request.followRedirects = false;
    request.headers = {{"apikey", configuration.publishableKey}};
    return request;
}

} // namespace

std::optional<platform::Http::Request> token(const MarletSupabaseConfiguration& configuration,
                                             std::string_view grantType, std::string body, double timeout) {
    auto request = post(configuration, "auth/v1/token", {{"grant_type", std::string(grantType)}}, timeout);
    if (request) {
        // Inserted in front of what post set, so the order is Accept, Content-Type, apikey.
        request->headers.insert(request->headers.begin(),
                                {{"Accept", "application/json"}, {"Content-Type", "application/json"}});
        request->body = std::move(body);
    }
    return request;
}

std::optional<platform::Http::Request> logout(const MarletSupabaseConfiguration& configuration,
                                              const std::string& accessToken) {
    auto request = post(configuration, "auth/v1/logout", {}, 10);
    if (request) {
        request->headers.emplace_back("Authorization", "Bearer " + accessToken);
    }
    return request;
}

std::optional<platform::Http::Request> deleteAccount(const MarletSupabaseConfiguration& configuration,
                                                     const std::string& accessToken) {
    auto request = post(configuration, "functions/v1/billing/delete-account", {}, 20);
    if (request) {
        // This replaces the whole header list, including the apikey that post set, which is why
        // the key is listed again. A header added in post for every request would be lost here.
        request->headers = {{"Authorization", "Bearer " + accessToken},
                            {"apikey", configuration.publishableKey},
                            {"Content-Type", "application/json"},
                            {"Accept", "application/json"},
                            {"x-region", "eu-west-1"}};
        request->body = "{}";
    }
    return request;
}

} // namespace marlet::AccountRequests
