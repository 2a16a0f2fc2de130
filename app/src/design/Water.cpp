/*
 * Computes panel colours and backdrops from a scheme, a material and a settings flag. Most colour
 * tokens choose one of four constants, while accents mostly come from the material. Two conditions
 * switch to the settings look: some tokens follow the flag alone, others also follow a unified
 * material. Backdrops branch on the unified state as well, and the sheet style is read anew each
 * time such a backdrop is built.
 */
#include "design/Water.hpp"

#include "design/MarletSheetStyle.hpp"
#include "design/V4Glow.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

#include <cmath>

namespace marlet {
namespace {

using ui::Color;

// A token by scheme and look: plain light, plain dark, settings light, settings dark.
Color pick(bool dark, bool settings, Color plainLight, Color plainDark, Color settingsLight,
           Color settingsDark) {
    // The look is decided before the scheme, so the plain pair is ignored whenever `settings` is
    // true, including when a caller passes the wider settings-or-unified condition.
    if (settings) {
        return dark ? settingsDark : settingsLight;
    }
    return dark ? plainDark : plainLight;
}

Color rgb(double r, double g, double b, double opacity = 1) {
    return Color::rgb(r, g, b, opacity);
}

ui::View fillWith(ui::Paint paint) {
    return ui::Shape::rectangle().fill(std::move(paint));
}

// The glow starts in full colour at its centre and is clear at `endRadius`. The radius is
// absolute, so callers apply their scale to it first.
ui::RadialGradient glow(Color color, ui::UnitPoint center, double endRadius) {
    return {ui::Gradient{{{color, 0}, {Color::clear(), 1}}}, center, 0, endRadius};
}

} // namespace

// The ink, outline and knob tokens pass `settings` alone: a unified material outside the settings
// look still gets the plain constants here.
Color Water::ink() const {
    return pick(dark, settings, rgb(0.063, 0.141, 0.169), rgb(0.839, 0.886, 0.906), rgb(0.063, 0.137, 0.173),
                rgb(0.839, 0.878, 0.886));
}
Color Water::ink2() const {
    return pick(dark, settings, rgb(0.302, 0.42, 0.455), rgb(0.616, 0.698, 0.733), rgb(0.357, 0.439, 0.478),
                rgb(0.455, 0.522, 0.545));
}
Color Water::ink3() const {
    return pick(dark, settings, rgb(0.302, 0.42, 0.455), rgb(0.616, 0.698, 0.733), rgb(0.322, 0.404, 0.447),
                rgb(0.596, 0.659, 0.678));
}
Color Water::ink4() const {
    return pick(dark, settings, rgb(0.145, 0.263, 0.302), rgb(0.784, 0.847, 0.871), rgb(0.063, 0.137, 0.173),
                rgb(0.894, 0.925, 0.933));
}
Color Water::ink5() const {
    return pick(dark, settings, rgb(0.145, 0.263, 0.302), rgb(0.761, 0.804, 0.82), rgb(0.063, 0.137, 0.173),
                rgb(0.761, 0.804, 0.82));
}
Color Water::ink6() const {
    return pick(dark, settings, rgb(0.063, 0.141, 0.169), rgb(0.714, 0.757, 0.773), rgb(0.063, 0.137, 0.173),
                rgb(0.714, 0.757, 0.773));
}
Color Water::ink7() const {
    return pick(dark, settings, rgb(0.302, 0.42, 0.455), rgb(0.537, 0.592, 0.612), rgb(0.322, 0.404, 0.447),
                rgb(0.537, 0.592, 0.612));
}
Color Water::ink8() const {
    return pick(dark, settings, rgb(0.302, 0.42, 0.455), rgb(0.455, 0.522, 0.545), rgb(0.357, 0.439, 0.478),
                rgb(0.455, 0.522, 0.545));
}
Color Water::outline() const {
    return pick(dark, settings, rgb(0.071, 0.251, 0.29, 0.22), rgb(0.627, 0.745, 0.784, 0.2),
                rgb(0.718, 0.773, 0.792), rgb(0.204, 0.263, 0.302));
}
Color Water::knob() const {
    return pick(dark, settings, Color::white(), rgb(0.875, 0.914, 0.933), Color::white(),
                rgb(0.859, 0.898, 0.914));
}
Color Water::knobOnAccent() const {
    return pick(dark, settings, Color::white(), rgb(0.024, 0.075, 0.102), Color::white(),
                rgb(0.035, 0.129, 0.165));
}
// From here the wash, hairline and fill tokens too pass the wider condition, so a unified material
// takes the settings constants even with `settings` false.
Color Water::warm() const {
    return pick(dark, settingsOrUnified(), rgb(0.722, 0.337, 0.047), rgb(1, 0.698, 0.478),
                rgb(0.718, 0.376, 0.153), rgb(0.914, 0.635, 0.388));
}
Color Water::wash() const {
    return pick(dark, settingsOrUnified(), rgb(0.071, 0.251, 0.29, 0.12), rgb(0.471, 0.745, 0.804, 0.1),
                rgb(0.125, 0.267, 0.325, 0.15), rgb(0.588, 0.784, 0.843, 0.12));
}
Color Water::hairline() const {
    return pick(dark, settingsOrUnified(), rgb(0.071, 0.251, 0.29, 0.045), Color::white().opacity(0.038),
                rgb(0.047, 0.145, 0.188, 0.052), rgb(0.769, 0.894, 0.941, 0.045));
}
Color Water::fill() const {
    return pick(dark, settingsOrUnified(), rgb(0.071, 0.251, 0.29, 0.18), rgb(0.588, 0.784, 0.843, 0.16),
                rgb(0.125, 0.267, 0.325, 0.24), rgb(0.588, 0.784, 0.843, 0.19));
}
Color Water::accent() const {
    return settingsOrUnified() ? settingsPalette().acc : appearance().accent;
}
Color Water::accentLine() const {
    return accent().opacity(0.13);
}
// A unified material has one accent, so both accents agree there. Otherwise the second is fixed by
// scheme and ignores `settings`, unlike `accent`.
Color Water::accent2() const {
    if (unified()) {
        return accent();
    }
    return dark ? rgb(0.388, 0.682, 0.82) : rgb(0.173, 0.49, 0.573);
}
Color Water::dialogAccent() const {
    return dark ? material.dark.accent : material.light.recoveryLink;
}

ui::View Water::backdrop(double scale) const {
    // A unified material leaves the body gradient and its glows to the sheet style. Otherwise
    // `scale` multiplies just the glow radii: 0.5 gives 120 and 130, while the gradient still
    // fills the view.
    if (unified()) {
        return sheetStyleBackdrop(scale);
    }
    const auto& body = bodyColors();
    return ui::ZStack({
        fillWith(ui::LinearGradient{ui::Gradient{{{body[0], 0}, {body[1], 0.58}, {body[2], 1}}}}),
        fillWith(glow(material.warm.opacity(0.22), {0.18, 1.08}, scale * 240)),
        fillWith(glow(sky().opacity(skyPower()), {0.88, 1.04}, scale * 260)),
    });
}

ui::View Water::sheetStyleBackdrop(double scale) const {
    MarletSheetStyle style = MarletSheetStyles::current();
    Color pop = settingsPalette().pop;
    // The flat style ends here with the bare pop colour; the layers below are shared by the other
    // styles.
    if (style == MarletSheetStyle::flat) {
        return fillWith(pop);
    }
    // Order matters, as later layers lie over earlier ones: the opaque base comes first, then the
    // shading. In the light scheme the top stop has opacity 0, which leaves a slight darkening
    // towards the bottom.
    std::vector<ui::View> layers{
        fillWith(pop),
        fillWith(ui::LinearGradient{ui::Gradient{{{Color::white().opacity(dark ? 0.055 : 0), 0},
                                                  {Color::clear(), 0.45},
                                                  {Color::black().opacity(dark ? 0.16 : 0.035), 1}}}}),
    };
    if (style == MarletSheetStyle::lit) {
        layers.push_back(
            fillWith(glow(settingsPalette().pri.opacity(dark ? 0.34 : 0.14), {0.92, 1.06}, scale * 250)));
    }
    if (style == MarletSheetStyle::glass) {
        ui::View sheen = fillWith(ui::LinearGradient{
            ui::Gradient{{{Color::white().opacity(dark ? 0.085 : 0.55), 0}, {Color::clear(), 0.3}}}});
        // A half-point strip pushed to the top edge by the spacer, drawn over the sheen.
        ui::View edgeLight = ui::VStack(
            {.spacing = 0},
            {ui::Shape::rectangle().fill(Color::white().opacity(dark ? 0.16 : 0.9)).frame(std::nullopt, 0.5),
             ui::Spacer()});
        layers.push_back(ui::ZStack({sheen, edgeLight}));
    }
    return ui::ZStack(std::move(layers));
}

ui::View Water::surfaceBackdrop() const {
    if (unified()) {
        // The glow view receives the scheme alone and looks up the current material when its body
        // is built, so this object's `material` decides whether it is used but not its colours.
        return V4Glow{dark};
    }
    return backdrop(1);
}

ui::View Water::sheetBackdrop(bool compact) const {
    // A compact sheet gets the sheet style's backdrop when the material asks for flat compact
    // menus, even if that material is not unified; all other cases take the general backdrop.
    if (compact && material.flatCompactMenus) {
        return sheetStyleBackdrop(1);
    }
    return backdrop(1);
}

double normalizedMagnitude(double width, double height) {
    // A view of 300 by 400 has a diagonal of 500 and gives about 0.63; any diagonal above 789.6 is
    // held at 1.
    return std::min(std::sqrt(width * width + height * height) / 789.6, 1.0);
}

namespace QuickPanelColors {
Color black() {
    return Color::black();
}
Color silver() {
    return rgb(0.796, 0.831, 0.843);
}
Color attention() {
    return rgb(1, 0.667, 0.337);
}
} // namespace QuickPanelColors

} // namespace marlet
