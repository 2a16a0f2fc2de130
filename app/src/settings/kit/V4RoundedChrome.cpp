/*
 * Builds a card around a view, layer by layer from the inside out.
 */
#include "settings/kit/V4RoundedChrome.hpp"

#include "platform/ui/Shape.hpp"

namespace marlet {

ui::View v4RoundedChrome(ui::View content, const V4Palette& palette, std::optional<ui::Color> fill,
                         double radius) {
    const MarletSettingsPalette& s = palette.settings();
    ui::Shape card = ui::Shape::roundedRectangle(radius, ui::CornerStyle::circular);
    // The shadows come last, so they fall from the filled card and not from the bare content; the
    // dark palette's large one is wider and lower.
    return content.background(card.fill(fill.value_or(palette.group())))
        .overlay(card.strokeBorder(s.cardEdge, {.lineWidth = 0.5}).allowsHitTesting(false))
        .shadow(s.cardShadow, palette.dark ? 14 : 12, 0, palette.dark ? 10 : 8)
        .shadow(s.cardFineShadow, 1, 0, 1);
}

} // namespace marlet
