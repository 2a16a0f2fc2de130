/*
 * Draws the symbol over a diagonal gradient that fades to 0.7 of the tint's opacity. Corner radius
 * and glyph scale with `size`, while the border and shadow keep fixed measures.
 */
#include "settings/home/V4HomeFeatureIcon.hpp"

#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"

namespace marlet {

ui::View V4HomeFeatureIcon::body() const {
    // At a size of 32 the radius is 9.28 and the glyph 14.08.
    ui::Shape tile = ui::Shape::roundedRectangle(size * 0.29, ui::CornerStyle::continuous);
    ui::LinearGradient fill{ui::Gradient::colors({tint, tint.opacity(0.7)}), ui::UnitPoint::topLeading(),
                            ui::UnitPoint::bottomTrailing()};
    return ui::Image::system(symbol)
        .font(ui::Font::system(size * 0.44, ui::FontWeight::semibold))
        .foreground(ui::Color::white())
        .frame(size, size)
        .background(tile.fill(fill))
        .overlay(tile.strokeBorder(ui::Color::white().opacity(0.28), {.lineWidth = 0.8}))
        .shadow(tint.opacity(0.2), 4, 0, 4)
        .accessibilityHidden();
}

} // namespace marlet
