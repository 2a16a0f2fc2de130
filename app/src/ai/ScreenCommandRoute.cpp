#include "ai/ScreenCommandRoute.hpp"

#include "ai/CodexRouteProbe.hpp"

namespace marlet::ScreenCommandRouteStore {

std::string_view rawValue(ScreenCommandRoute route) {
    return route == ScreenCommandRoute::personalCodex ? "personal_codex" : "current_cloud";
}

// Least body: with no stored choice the route would follow the Codex sign-in probe, which is not
// built yet, so it is the gateway.
ScreenCommandRoute current(const platform::Defaults& defaults) {
    auto stored = defaults.string(key);
    if (stored == "personal_codex" || stored == "current_cloud") {
        auto route = *stored == "personal_codex" ? ScreenCommandRoute::personalCodex
                                                 : ScreenCommandRoute::currentCloud;
        CodexRouteProbe::logRoute(rawValue(route), "saved by the person");
        return route;
    }
    CodexRouteProbe::logRoute(rawValue(ScreenCommandRoute::currentCloud),
                              "never chose; the Codex sign-in check has not finished");
    return ScreenCommandRoute::currentCloud;
}

bool isPersonalCodex(const platform::Defaults& defaults) {
    return current(defaults) == ScreenCommandRoute::personalCodex;
}

void setPersonalCodex(bool personalCodex, platform::Defaults& defaults) {
    auto route = personalCodex ? ScreenCommandRoute::personalCodex : ScreenCommandRoute::currentCloud;
    (void)defaults.set(key, std::string(rawValue(route)));
    CodexRouteProbe::logRoute(rawValue(route), "saved by the person");
}

} // namespace marlet::ScreenCommandRouteStore
