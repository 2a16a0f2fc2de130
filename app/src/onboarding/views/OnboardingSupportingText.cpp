#include "onboarding/views/OnboardingSupportingText.hpp"

#include "onboarding/views/OnboardingFont.hpp"

namespace marlet {

ui::View OnboardingSupportingText(ui::View text) {
    return text.font(OnboardingFont::supporting()).lineSpacing(5).tracking(-0.1).fixedSize(false, true);
}

} // namespace marlet
