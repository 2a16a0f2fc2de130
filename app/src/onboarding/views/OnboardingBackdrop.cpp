/*
 * Stacks the surface, the glow, the optional orbit and the sheen, and moves two of them with a
 * single flag. When the view appears the flag is set inside a repeating animation, and the scales
 * of the glow and the orbit both derive from it, so they breathe in step while the surface and the
 * sheen stay still.
 */
#include "onboarding/views/OnboardingBackdrop.hpp"

#include "platform/ui/Animation.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Transaction.hpp"

namespace marlet {
namespace {

// Full colour at the start and clear at the end; in the glow below, that end lies 590 from the
// corner.
ui::Gradient backdropFade(ui::Color color) {
    return ui::Gradient{{{color, 0}, {ui::Color::clear(), 1}}};
}

} // namespace

ui::View OnboardingBackdrop::body(ui::Context& context) const {
    ui::State<bool> breathing = context.state(false);
    const bool dark = skin.dark;
    const bool rightToLeft = isRightToLeft(context.environment());
    // Either switch is enough to hold the motion back. The flag then stays false and both scales
    // rest at 0.99.
    const bool breathes = motionEnabled && !context.environment().reduceMotion;
    // Once the flag is set, the glow heads from 0.99 to 1.025 and the orbit from 0.99 to 1.015, so
    // the glow swells a little more.
    const double glowScale = context.animated(breathing.get() ? breathingGlowScale : restingScale);
    const double orbitScale = context.animated(breathing.get() ? breathingOrbitScale : restingScale);
    const Water water = skin.plain();
    // One point serves as both the centre of the gradient and the anchor of its scaling. With
    // another anchor the bright spot would drift out of its corner as it grows.
    const ui::UnitPoint corner = fromLeading(ui::UnitPoint::topTrailing(), rightToLeft);

    std::vector<ui::View> layers;
    layers.push_back(water.surfaceBackdrop());
    layers.push_back(
        ui::Shape::rectangle()
            .fill(ui::RadialGradient{
                backdropFade(MarletMaterialPalette::currentPrimaryEdge().opacity(dark ? 0.025 : 0.09)),
                corner, 0, 590})
            .scaleEffect(glowScale, glowScale, corner)
            .accessibilityIdentifier("onboarding-backdrop-glow"));
    // The horizontal offset changes sign by hand for right-to-left layouts, which puts the orbit
    // on the other side; its tilt of -11 is the same in both.
    if (showsOrbit) {
        layers.push_back(
            ui::Shape::ellipse()
                .stroke(water.accent2().opacity(dark ? 0.025 : 0.045), {.lineWidth = 1, .miterLimit = 10})
                .frame(620, 390)
                .rotationEffect(-11)
                .offset(rightToLeft ? -350 : 350, 165)
                .scaleEffect(orbitScale, orbitScale)
                .accessibilityIdentifier("onboarding-backdrop-orbit"));
    }
    layers.push_back(ui::Shape::rectangle().fill(ui::LinearGradient{
        ui::Gradient{{{ui::Color::white().opacity(dark ? 0.012 : 0.14), 0}, {ui::Color::clear(), 0.5}}},
        ui::UnitPoint::top(), ui::UnitPoint::bottom()}));
    // The flag has to change inside withAnimation, or the scales would jump to their larger values
    // once and stay there. The whole stack is decoration and is hidden from accessibility.
    return ui::ZStack(std::move(layers)).accessibilityHidden().onAppear([breathing, breathes] {
        if (breathes) {
            ui::withAnimation(ui::Animation::easeInOut(breathSeconds).repeatForever(),
                              [&] { breathing.set(true); });
        }
    });
}

} // namespace marlet
