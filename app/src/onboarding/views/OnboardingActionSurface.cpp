/*
 * Paints a button's background as one flat colour when w is unified, and otherwise as three layers
 * sized by a geometry reader. From the bottom up these are the water backdrop, a linear light that
 * ends halfway down and a radial light centred near the top leading corner.
 */
#include "onboarding/views/OnboardingActionSurface.hpp"

#include "onboarding/views/OnboardingSkin.hpp"
#include "platform/ui/GeometryReader.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

namespace marlet {

ui::View OnboardingActionSurface::body(ui::Context& context) const {
    if (w.unified()) {
        return ui::Shape::rectangle().fill(w.settingsPalette().pri);
    }
    // The highlight sits 24% across from the leading edge and 2% down, with the layout direction
    // taken into account. It is worked out before the reader because the reader's closure receives
    // only the geometry and not the context.
    const ui::UnitPoint highlight = fromLeading({0.24, 0.02}, isRightToLeft(context.environment()));
    return ui::GeometryReader([highlight](const ui::GeometryProxy& proxy) {
        const ui::Size size = proxy.size();
        const ui::Color edge = MarletMaterialPalette::currentPrimaryEdge();
        const Water deep(true, MarletMaterialPalette::water(), false);
        return ui::ZStack(
                   {deep.backdrop(normalizedMagnitude(size.width, size.height)),
                    ui::Shape::rectangle().fill(
                        ui::LinearGradient{ui::Gradient{{{edge.opacity(0.14), 0}, {ui::Color::clear(), 0.5}}},
                                           ui::UnitPoint::top(), ui::UnitPoint::bottom()}),
                    ui::Shape::rectangle().fill(ui::RadialGradient{
                        ui::Gradient{{{edge.opacity(0.09), 0}, {ui::Color::clear(), 1}}}, highlight, 0, 88})})
            .frame(size.width, size.height);
    });
}

} // namespace marlet
