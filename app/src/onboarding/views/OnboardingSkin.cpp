#include "onboarding/views/OnboardingSkin.hpp"

namespace marlet {

Water OnboardingSkin::plain() const {
    return {dark, MarletMaterialPalette::current(), false};
}

Water OnboardingSkin::text() const {
    return {dark, MarletMaterialPalette::current(), true};
}

ui::Color OnboardingSkin::cardFill(bool dark, double darkOpacity, double lightOpacity) {
    const Water water = OnboardingSkin{dark}.plain();
    if (water.unified()) {
        return water.settingsPalette().group;
    }
    if (!dark) {
        return ui::Color::white().opacity(lightOpacity);
    }
    return water.bodyColors()[1].opacity(darkOpacity);
}

namespace OnboardingColor {

const ui::Color& amber() {
    static const ui::Color color = ui::Color::rgb(1, 0.735, 0.36);
    return color;
}

} // namespace OnboardingColor
} // namespace marlet
