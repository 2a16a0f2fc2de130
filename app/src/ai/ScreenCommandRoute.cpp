/*
 * Decides which AI route requests take: a recognised stored choice wins, and without one the Codex
 * sign-in state decides. resolve() does the choosing from its arguments alone; current() feeds it
 * the stored value and the cached sign-in state, then passes the outcome to the route log. Each
 * answer is worked out afresh, so without a stored choice the route can change as the sign-in
 * state does.
 */
#include "ai/ScreenCommandRoute.hpp"

#include "ai/CodexRouteProbe.hpp"

#include <array>

namespace marlet::ScreenCommandRouteStore {
namespace {

constexpr std::array<ScreenCommandRoute, 2> screenCommandRoutes{ScreenCommandRoute::currentCloud,
                                                                ScreenCommandRoute::personalCodex};
// Shared by resolve() and setPersonalCodex(), so both report a stored choice with the same reason.
constexpr std::string_view savedByThePerson = "saved by the person";

} // namespace

std::span<const ScreenCommandRoute> allRoutes() {
    return screenCommandRoutes;
}

std::string_view rawValue(ScreenCommandRoute route) {
    return route == ScreenCommandRoute::personalCodex ? "personal_codex" : "current_cloud";
}

std::optional<ScreenCommandRoute> route(std::string_view raw) {
    for (auto candidate : screenCommandRoutes) {
        if (rawValue(candidate) == raw) {
            return candidate;
        }
    }
    return std::nullopt;
}

Resolved resolve(const std::optional<std::string>& stored, std::optional<CodexLoginState> login) {
    // A stored text that is not a raw value, such as "Personal_Codex", counts as no choice and
    // falls through to the sign-in state.
    if (auto chosen = stored ? route(*stored) : std::nullopt) {
        return {*chosen, savedByThePerson};
    }
    // No state yet is treated like a running check. Only a ChatGPT sign-in leads to personal Codex
    // here; an API key sign-in does not.
    switch (login.value_or(CodexLoginState::checking)) {
    case CodexLoginState::signedOut:
    case CodexLoginState::signedInAPIKey:
        return {ScreenCommandRoute::currentCloud, "never chose; Codex is not signed in with ChatGPT"};
    case CodexLoginState::signedInChatGPT:
        return {ScreenCommandRoute::personalCodex, "never chose; Codex is signed in with ChatGPT"};
    case CodexLoginState::unavailable:
        return {ScreenCommandRoute::currentCloud, "never chose; no Codex on this Mac"};
    case CodexLoginState::failed:
        return {ScreenCommandRoute::currentCloud, "never chose; the Codex sign-in check failed"};
    case CodexLoginState::checking:
    case CodexLoginState::signingIn:
        break;
    }
    return {ScreenCommandRoute::currentCloud, "never chose; the Codex sign-in check has not finished"};
}

ScreenCommandRoute current(const platform::Defaults& defaults) {
    const auto resolved = resolve(defaults.string(key), CodexRouteProbe::cachedState());
    CodexRouteProbe::logRoute(rawValue(resolved.route), resolved.reason);
    return resolved.route;
}

bool isPersonalCodex(const platform::Defaults& defaults) {
    return current(defaults) == ScreenCommandRoute::personalCodex;
}

void setPersonalCodex(bool personalCodex, platform::Defaults& defaults) {
    auto chosen = personalCodex ? ScreenCommandRoute::personalCodex : ScreenCommandRoute::currentCloud;
    (void)defaults.set(key, std::string(rawValue(chosen)));
    // Reports the new route at once instead of waiting for the next current() call.
    CodexRouteProbe::logRoute(rawValue(chosen), savedByThePerson);
}

} // namespace marlet::ScreenCommandRouteStore
