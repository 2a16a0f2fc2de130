/*
 * Draws a fixed example of layout correction as two chips with an arrow between them. Both chips
 * come from layoutChip and differ in their text and colours, the corrected one in the accent
 * colour.
 */
#include "settingswindow/illustrations/V4LayoutExample.hpp"

#include "common/InterfaceText.hpp"
#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

namespace marlet {
namespace {

ui::View layoutChip(const InterfaceText& text, ui::Color ink, ui::Color fill) {
    return ui::Text(text)
        .font(ui::Font::system(12.5, ui::FontWeight::semibold, ui::FontDesign::monospaced))
        .lineLimit(1)
        .fixedSize()
        .foreground(ink)
        .padding(ui::EdgeInsets::horizontal(7))
        .frame(std::nullopt, 19)
        .background(ui::Shape::roundedRectangle(5, ui::CornerStyle::continuous).fill(fill));
}

} // namespace

// The first chip is "hello" typed key for key on a Russian layout: h gives р, e gives у, l gives д
// and o gives щ.
ui::View V4LayoutExample::body() const {
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 8},
                      {layoutChip(V4Text("руддщ"), p.sec(), p.fill()),
                       V4Font::styled(ui::Text::verbatim("→"), {.size = 12.5}).foreground(p.ter()),
                       layoutChip(V4Text("hello"), p.acc(), p.sel())});
}

} // namespace marlet
