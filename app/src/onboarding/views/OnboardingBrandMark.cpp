/*
 * Draws a gradient tile with a ring 13 across at its centre, choosing its colours from the
 * environment's skin so that the caller has nothing to pass in.
 */
#include "onboarding/views/OnboardingBrandMark.hpp"

#include "onboarding/views/OnboardingSkin.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

namespace marlet {

ui::View OnboardingBrandMark::body(ui::Context& context) const {
    const Water plain = OnboardingSkin::of(context.environment()).plain();
    // Both ends of the gradient are adjusted for the layout direction, so the accent colour stays
    // on the leading side and the warm one on the trailing side.
    const bool rightToLeft = isRightToLeft(context.environment());
    // Purely decorative, so assistive technology skips it.
    return ui::ZStack({ui::Shape::roundedRectangle(9, ui::CornerStyle::continuous)
                           .fill(ui::LinearGradient{
                               ui::Gradient::colors({plain.accent(), plain.sky(), plain.materialWarm()}),
                               fromLeading(ui::UnitPoint::topLeading(), rightToLeft),
                               fromLeading(ui::UnitPoint::bottomTrailing(), rightToLeft)})
                           .frame(size.width, size.height),
                       ui::Shape::circle()
                           .stroke(ui::Color::white().opacity(0.48), {.lineWidth = 0.8})
                           .frame(13, 13)})
        .accessibilityHidden();
}

} // namespace marlet
