/*
 * Defines the font accessors with one macro that pairs each name with the token function it copies
 * from.
 */
#include "onboarding/views/OnboardingFont.hpp"

#include "design/F.hpp"

namespace marlet::OnboardingFont {

// The static is built on the first call and not at program start, so the token function runs once,
// when a view first asks for that font; later calls return a reference to the same object.
#define MARLET_ONBOARDING_FONT(name, token)                                                                  \
    const ui::Font& name() {                                                                                 \
        static const ui::Font font = token();                                                                \
        return font;                                                                                         \
    }

MARLET_ONBOARDING_FONT(hero, V4Type::avenirSemibold46)
MARLET_ONBOARDING_FONT(title, V4Type::avenirSemibold42)
MARLET_ONBOARDING_FONT(brand, V4Type::avenirSemibold17)
MARLET_ONBOARDING_FONT(supporting, V4Type::regular18)
MARLET_ONBOARDING_FONT(heading, V4Type::avenirSemibold18)
MARLET_ONBOARDING_FONT(icon, F::semibold14)
MARLET_ONBOARDING_FONT(label, F::medium12)
MARLET_ONBOARDING_FONT(caption, F::medium11)
MARLET_ONBOARDING_FONT(detail, F::medium13)

#undef MARLET_ONBOARDING_FONT

} // namespace marlet::OnboardingFont
