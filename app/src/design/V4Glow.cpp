#include "design/V4Glow.hpp"

#include "design/V4Palette.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

namespace marlet {
namespace {

// A glow of `color` fading to the same colour at opacity 0, so it does not turn grey as it fades.
ui::View glowView(ui::Color color, ui::UnitPoint center, double radius) {
    return ui::Shape::rectangle().fill(
        ui::RadialGradient{ui::Gradient{{{color, 0}, {color.opacity(0), 0.7}}}, center, 0, radius});
}

} // namespace

ui::View V4Glow::body() const {
    V4Palette palette(dark, MarletMaterialPalette::current());
    const MarletSettingsPalette& p = palette.settings();
    return ui::ZStack({
        ui::Shape::rectangle().fill(
            ui::LinearGradient{ui::Gradient{{{p.body[0], 0}, {p.body[1], 0.6}, {p.body[2], 1}}}}),
        glowView(p.tealGlow, {0.6, -0.2}, 520),
        glowView(p.skyGlow, {0.96, 1.04}, dark ? 440 : 420),
        glowView(p.warmGlow, {0.08, 1.08}, 360),
    });
}

} // namespace marlet
