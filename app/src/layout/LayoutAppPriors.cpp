#include "layout/LayoutAppPriors.hpp"

#include "layout/LayoutAppStats.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutTypingState.hpp"

namespace marlet {

std::optional<std::string> LayoutAppPriors::phraseStartPrior() const {
    if (phraseStartPriorProvider_) {
        return phraseStartPriorProvider_();
    }
    const LayoutAppStats& stats = stats_();
    const std::optional<std::string>& bundle = stats.bundle();
    if (typing_.ownFieldActive() || !bundle) {
        return std::nullopt;
    }
    return stats.phraseStartPrior(*bundle);
}

std::optional<std::string> LayoutAppPriors::appPrior() const {
    // Inside one of the app's own fields no application's prior speaks, a provider's neither.
    if (!LayoutRules::appPriorConfirms() || typing_.ownFieldActive()) {
        return std::nullopt;
    }
    if (appPriorProvider_) {
        return appPriorProvider_();
    }
    const LayoutAppStats& stats = stats_();
    const std::optional<std::string>& bundle = stats.bundle();
    if (!bundle) {
        return std::nullopt;
    }
    return stats.appPrior(*bundle);
}

} // namespace marlet
