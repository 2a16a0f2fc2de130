/*
 * Maps progress to opacity and hit testing: 0.25 draws at 0.75 and takes no clicks, while 1.3 is
 * clamped and draws at 0.
 */
#include "onboarding/views/OnboardingDissolveEffect.hpp"

#include <algorithm>

namespace marlet {

ui::View OnboardingDissolveEffect::apply(ui::View content) const {
    return content.opacity(1 - std::clamp(progress, 0.0, 1.0)).allowsHitTesting(progress < 0.001);
}

} // namespace marlet
