/*
 * Lays the badge out as one row, the icon when there is one and then the message, and puts the
 * card's colours and shape around it.
 */
#include "clipboard/PlainTextPasteBadge.hpp"

#include "design/F.hpp"
#include "design/MarletMaterialPalette.hpp"
#include "design/Water.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

namespace ui = platform::ui;

ui::View PlainTextPasteBadge::body() const {
    const Water water(true, MarletMaterialPalette::current(), false);
    std::vector<ui::View> row;
    // Without an icon file the row has a single child, so the stack's spacing of 9 leaves no gap
    // before the message.
    if (icon) {
        row.push_back(ui::View(ui::Image::file(icon->string()).resizable()).frame(22, 22));
    }
    row.push_back(ui::Text(message).font(F::system11()).foreground(water.ink()).lineLimit(1));
    const ui::Shape card = ui::Shape::roundedRectangle(16, ui::CornerStyle::continuous);
    // The clip comes last, so the background and the border end at the same rounded corners.
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 9}, std::move(row))
        .padding({10, 13, 10, 13})
        .background(water.hairline())
        .overlay(card.strokeBorder(water.fill()).allowsHitTesting(false))
        .clipShape(card)
        .accessibilityIdentifier("plain-paste-badge");
}

} // namespace marlet
