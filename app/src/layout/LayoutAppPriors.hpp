#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace marlet {

class LayoutAppStats;
class LayoutTypingState;

// The languages the statistics of the frontmost application speak for: the one its words are
// mostly typed in and the one its phrases mostly start in. None inside one of the app's own
// fields. Main thread.
class LayoutAppPriors {
public:
    using Provider = std::function<std::optional<std::string>()>;

    // The statistics are asked for when a prior is: they count for the application in front when
    // they are first made.
    LayoutAppPriors(const LayoutTypingState& typing, std::function<const LayoutAppStats&()> stats)
        : typing_(typing), stats_(std::move(stats)) {}

    std::optional<std::string> phraseStartPrior() const;
    // Off with its rule switch.
    std::optional<std::string> appPrior() const;
    // For a harness: the priors come from these instead of the statistics.
    void setPhraseStartPriorProvider(Provider provider) { phraseStartPriorProvider_ = std::move(provider); }
    void setAppPriorProvider(Provider provider) { appPriorProvider_ = std::move(provider); }

private:
    const LayoutTypingState& typing_;
    std::function<const LayoutAppStats&()> stats_;
    Provider phraseStartPriorProvider_;
    Provider appPriorProvider_;
};

} // namespace marlet
