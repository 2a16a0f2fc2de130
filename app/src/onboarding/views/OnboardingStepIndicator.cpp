#include "onboarding/views/OnboardingStepIndicator.hpp"

#include "common/Localization.hpp"
#include "onboarding/OnboardingState.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

#include <algorithm>

namespace marlet {

ui::View OnboardingStepIndicator::body(ui::Context& context) const {
    if (in.st->permissionsOnly.get()) {
        return {};
    }
    const OnboardingSkin skin = OnboardingSkin::of(context.environment());
    const std::span<const OnboardingStep> order = OnboardingSteps::steps(in.st->layoutAvailable.get());
    const auto at = std::find(order.begin(), order.end(), in.st->step.get());
    const std::size_t current = at == order.end() ? 0 : static_cast<std::size_t>(at - order.begin());
    std::vector<ui::View> marks;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ui::Color color = i == current  ? skin.plain().accent2()
                                : i < current ? skin.plain().accent2().opacity(0.28)
                                              : skin.text().outline().opacity(0.64);
        marks.push_back(
            ui::Shape::capsule(ui::CornerStyle::continuous).fill(color).frame(i == current ? 20 : 6, 6));
    }
    return ui::HStack({.spacing = 7}, std::move(marks))
        .accessibilityElement(ui::AccessibilityChildren::ignore)
        .accessibilityLabel(Localization::format("onboard.step", "%1$@ из %2$@",
                                                 {std::to_string(current + 1), std::to_string(order.size())}))
        .accessibilityIdentifier("onboarding-step-indicator");
}

} // namespace marlet
