#pragma once

#include "onboarding/views/OnboardingViewInputs.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

namespace ui = platform::ui;

// Where the tour stands: one capsule per step of the tour's order, the current one wide, those done
// pale accent, those ahead in the outline colour; read as "step n of m". Nothing in a
// permissions-only run.
struct OnboardingStepIndicator {
    OnboardingViewInputs in;

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
