/*
 * Builds the brand mark and title of the tour's header. The title is chosen from the step and the
 * permissions-only flag in the shared state and handed to the text as a closure over title().
 */
#include "onboarding/views/OnboardingHeaderBrand.hpp"

#include "common/AppIdentity.hpp"
#include "common/InterfaceText.hpp"
#include "common/Localization.hpp"
#include "onboarding/OnboardingState.hpp"
#include "onboarding/views/OnboardingBrandMark.hpp"
#include "onboarding/views/OnboardingFont.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

// Both conditions are needed: a permissions-only run gets the app's name even while its step reads
// welcome.
std::string OnboardingHeaderBrand::title() const {
    if (in.st->step.get() == OnboardingStep::welcome && !in.st->permissionsOnly.get()) {
        return Localization::string("onboard.welcome.title", "Привет, это Marlet.");
    }
    return AppIdentity::current().name;
}

ui::View OnboardingHeaderBrand::body(ui::Context& context) const {
    const OnboardingSkin skin = OnboardingSkin::of(context.environment());
    // The mark's shadow takes its accent from the plain colours, while the title takes its ink
    // from the text colours of the same skin.
    return ui::HStack({.spacing = 12},
                      {ui::View(OnboardingBrandMark{}).shadow(skin.plain().accent2().opacity(0.16), 9, 0, 5),
                       ui::Text(InterfaceText::written([&] { return title(); }))
                           .font(OnboardingFont::brand())
                           .foreground(skin.text().ink())
                           .accessibilityIdentifier("onboarding-brand-title")});
}

} // namespace marlet
