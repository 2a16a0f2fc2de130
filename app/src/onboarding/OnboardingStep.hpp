#pragma once

#include "platform/foundation/RawValues.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace marlet {

// The tour's screens, in their stored order. The layout screen shows only while a supported
// typing-fix layout is enabled.
enum class OnboardingStep { welcome = 0, layout = 1, permissions = 2, ready = 3 };

namespace OnboardingSteps {

inline constexpr OnboardingStep all[] = {OnboardingStep::welcome, OnboardingStep::layout,
                                         OnboardingStep::permissions, OnboardingStep::ready};

// None for any other number.
std::optional<OnboardingStep> fromRawValue(int raw);
constexpr int rawValue(OnboardingStep step) {
    return static_cast<int>(step);
}
// The case names, as the log writes them.
inline constexpr platform::RawValues<OnboardingStep, 4> names{{{
    {OnboardingStep::welcome, "welcome"},
    {OnboardingStep::layout, "layout"},
    {OnboardingStep::permissions, "permissions"},
    {OnboardingStep::ready, "ready"},
}}};
constexpr std::string_view name(OnboardingStep step) {
    return names.rawValue(step);
}

// The screens the tour walks through.
std::span<const OnboardingStep> steps(bool layoutApplies);
// A layout screen that does not apply has permissions after it and welcome before it.
std::optional<OnboardingStep> next(OnboardingStep after, bool layoutApplies);
std::optional<OnboardingStep> previous(OnboardingStep before, bool layoutApplies);

} // namespace OnboardingSteps
} // namespace marlet
