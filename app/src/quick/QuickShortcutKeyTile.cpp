/*
 * Draws keyboard keys in two forms: a tile with a small keycap beside two lines of text, and a
 * larger raised keycap that stands alone. The tile takes its sizes and fonts from the screen
 * layout's two scales, while the keycap is given its font and a single scale. Both only build
 * views from their members and handle no input.
 */
#include "quick/QuickShortcutKeyTile.hpp"

#include "design/QuickPanelPrimitives.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "quick/QuickFootButton.hpp"

namespace marlet {

namespace ui = platform::ui;

ui::View QuickShortcutKeyTile::body() const {
    const double g = screenLayout.geometryScale;
    const QuickPanelTypography type{screenLayout.typographyScale};
    const auto capShape = ui::Shape::roundedRectangle(7, ui::CornerStyle::continuous);
    ui::View keycap = ui::Text::verbatim(glyph)
                          .font(type.medium15())
                          .foreground(w.accent())
                          .frame(25 * g, 26 * g)
                          .background(capShape.fill(ui::Color::white().opacity(0.035)))
                          .overlay(capShape.strokeBorder(w.wash(), {.lineWidth = 0.5}));
    ui::View column = ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 1 * g},
                                 {ui::Text(title).font(type.medium12()).foreground(w.ink6()).lineLimit(1),
                                  ui::Text(side).font(type.medium11()).foreground(w.ink8()).lineLimit(1)});
    const auto tileShape = ui::Shape::roundedRectangle(8, ui::CornerStyle::continuous);
    // The infinite maximum width makes the tile take the width it is offered, with its content
    // kept at the leading edge.
    return ui::HStack({.spacing = 5 * g}, {std::move(keycap), std::move(column)})
        .padding(ui::EdgeInsets::horizontal(5 * g))
        .frame({.maxWidth = ui::infinity, .minHeight = 37 * g, .alignment = ui::Alignment::leading()})
        .background(tileShape.fill(ui::Color::white().opacity(0.018)))
        .overlay(tileShape.strokeBorder(w.wash().opacity(0.7), {.lineWidth = 0.5}));
}

ui::View PromoKeycap::body() const {
    const bool light = !w.dark;
    const auto shape = ui::Shape::roundedRectangle(7 * scale, ui::CornerStyle::continuous);
    const auto faceFill = ui::LinearGradient{
        .gradient = ui::Gradient::colors({ui::Color::white().opacity(light ? 0.95 : 0.15),
                                          ui::Color::white().opacity(light ? 0.62 : 0.06)})};
    // The width is a minimum, so a single glyph gets a cap of 32 * scale and a longer key name
    // widens it.
    ui::View face = ui::Text::verbatim(glyph)
                        .font(font)
                        .lineLimit(1)
                        .foreground(quickPanelKeyAccent(w))
                        .padding(ui::EdgeInsets::horizontal(7 * scale))
                        .frame({.minWidth = 32 * scale, .minHeight = 30 * scale})
                        .background(shape.fill(faceFill))
                        .overlay(shape.strokeBorder(light ? ui::Color::black().opacity(0.14)
                                                          : ui::Color::white().opacity(0.2),
                                                    {.lineWidth = 0.5}));
    // The bottom padding must come before the background: it makes the dark shape 2.5 * scale
    // taller than the face, and that strip shows as the key's lower edge. fixedSize keeps a tight
    // row from squeezing the key.
    return face.padding({.bottom = 2.5 * scale})
        .background(shape.fill(ui::Color::black().opacity(light ? 0.16 : 0.45)))
        .fixedSize();
}

} // namespace marlet
