#pragma once

#include "design/Water.hpp"
#include "platform/ui/Environment.hpp"

namespace marlet {

// The scheme the onboarding views are drawn in, with what follows from it: the two colour contexts of
// the current material (the plain one for accents, outlines and shadows, the text one with the
// settings look for texts and the contexts cards are handed) and the fill of the tour's cards.
struct OnboardingSkin {
    bool dark = false;

    static OnboardingSkin of(const ui::Environment& environment) {
        return {environment.colorScheme == ui::ColorScheme::dark};
    }

    Water plain() const;
    Water text() const;

    // A unified appearance gives its settings palette's group colour as it is; otherwise white at
    // `lightOpacity` in the light and the second body colour at `darkOpacity` in the dark.
    static ui::Color cardFill(bool dark, double darkOpacity, double lightOpacity);

    bool operator==(const OnboardingSkin&) const = default;
};

namespace OnboardingColor {
// The warm amber of lit keys and the practice keycap.
const ui::Color& amber();
} // namespace OnboardingColor

// Whether the tree is laid out right to left: the tour's root and the consent window set it from the
// interface language.
inline bool isRightToLeft(const ui::Environment& environment) {
    return environment.layoutDirection == ui::LayoutDirection::rightToLeft;
}

// A point named from the leading edge, where it lies in the layout direction.
inline ui::UnitPoint fromLeading(ui::UnitPoint point, bool rightToLeft) {
    return rightToLeft ? ui::UnitPoint{1 - point.x, point.y} : point;
}

} // namespace marlet
