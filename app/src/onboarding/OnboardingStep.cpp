/*
 * Finds a screen's neighbours by looking it up in one of two fixed sequences, with or without the
 * layout screen. Stepping past either end gives none.
 */
#include "onboarding/OnboardingStep.hpp"

#include <algorithm>

namespace marlet::OnboardingSteps {
namespace {

constexpr OnboardingStep stepsWithoutLayout[] = {OnboardingStep::welcome, OnboardingStep::permissions,
                                                 OnboardingStep::ready};

} // namespace

std::optional<OnboardingStep> fromRawValue(int raw) {
    for (const auto step : all) {
        if (rawValue(step) == raw) {
            return step;
        }
    }
    return std::nullopt;
}

// The span points into constant arrays that last as long as the program, so callers may keep it.
std::span<const OnboardingStep> steps(bool layoutApplies) {
    return layoutApplies ? std::span<const OnboardingStep>(all)
                         : std::span<const OnboardingStep>(stepsWithoutLayout);
}

std::optional<OnboardingStep> next(OnboardingStep after, bool layoutApplies) {
    const auto sequence = steps(layoutApplies);
    const auto found = std::ranges::find(sequence, after);
    if (found == sequence.end()) {
        // The layout can stop applying while its screen is shown, and the short sequence does not
        // hold that screen. Without this case the tour would have nowhere to go from it.
        return after == OnboardingStep::layout ? std::optional(OnboardingStep::permissions) : std::nullopt;
    }
    // From welcome this gives layout when it applies and permissions when it does not; from ready
    // it gives none.
    return std::next(found) == sequence.end() ? std::nullopt : std::optional(*std::next(found));
}

std::optional<OnboardingStep> previous(OnboardingStep before, bool layoutApplies) {
    const auto sequence = steps(layoutApplies);
    const auto found = std::ranges::find(sequence, before);
    if (found == sequence.end()) {
        return before == OnboardingStep::layout ? std::optional(OnboardingStep::welcome) : std::nullopt;
    }
    return found == sequence.begin() ? std::nullopt : std::optional(*std::prev(found));
}

} // namespace marlet::OnboardingSteps
