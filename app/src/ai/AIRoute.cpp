/*
 * Reads and writes the AI route in the settings and works out the gateway's base address from an
 * override or the sign-in project. Any stored route but "userKey", a missing one included, reads
 * as ownBackend. isConfigured ties the two together: it needs the gateway route and an address.
 */
#include "ai/AIRoute.hpp"

#include "account/MarletSupabaseConfiguration.hpp"
#include "ai/AIErrors.hpp"
#include "platform/foundation/Url.hpp"

namespace marlet::AIRouteStore {

std::string_view rawValue(AIRoute route) {
    return route == AIRoute::userKey ? "userKey" : "ownBackend";
}

AIRoute current(const platform::Defaults& defaults) {
    return defaults.string(routeKey) == "userKey" ? AIRoute::userKey : AIRoute::ownBackend;
}

void setCurrent(AIRoute route, platform::Defaults& defaults) {
    (void)defaults.set(routeKey, std::string(rawValue(route)));
}

std::optional<std::string> backendURL(const platform::Defaults& defaults) {
    auto override = defaults.string(backendURLKey);
    if (override && !override->empty()) {
        // A rejected override ends the search: the sign-in project's address isn't tried in its
        // place.
        auto url = platform::Url::parse(*override);
        if (!url || url->scheme != "https") {
            return std::nullopt;
        }
        return *override;
    }
    auto configuration = MarletSupabaseConfiguration::current();
    auto base = configuration ? platform::Url::parse(configuration->baseURL) : std::nullopt;
    if (!base) {
        return std::nullopt;
    }
    return platform::Url::appendingPath(*base, "functions/v1/ai");
}

bool isConfigured(const platform::Defaults& defaults) {
    return current(defaults) != AIRoute::userKey && backendURL(defaults).has_value();
}

InterfaceText unavailableReason() {
    return AIProviderError::backendNotConfigured().text();
}

} // namespace marlet::AIRouteStore
