/*
 * Builds the footer's small parts from styled text and shapes, keeping no state. The link passes
 * its click to the action it was given, and the on-demand line sets two drawn caps before a
 * sentence from the page's copy. Colours come from the palette, except the cap's, which are fixed
 * pairs chosen by its `dark` flag.
 */
#include "settings/home/V4HomeFooterItems.hpp"

#include "design/V4Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Paint.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/home/V4HomeCopy.hpp"
#include "settings/home/V4HomeKeys.hpp"

namespace marlet::V4HomeFooterItems {

ui::View link(const InterfaceText& title, std::function<void()> action, const V4Palette& p) {
    // The content shape makes the whole label clickable, not only its glyphs.
    ui::View label = V4Font::styled(ui::Text(title), {.size = 11.5, .weight = ui::FontWeight::semibold})
                         .foreground(p.accentColor())
                         .lineLimit(1)
                         .contentShape(ui::Shape::rectangle());
    return ui::Button(std::move(label), std::move(action));
}

ui::View flipKeycap(const V4Palette& p) {
    // Serves the light appearance alone, at 0.16 for the border and 0.14 for the shadow; the dark
    // one has its own colours for both.
    const ui::Color edge = ui::Color::hex(0x10232C);
    ui::Shape shape = ui::Shape::roundedRectangle(4.5, ui::CornerStyle::continuous);
    ui::LinearGradient fill{p.dark
                                ? ui::Gradient::colors({ui::Color::hex(0x2B353B), ui::Color::hex(0x1C2429)})
                                : ui::Gradient::colors({ui::Color::white(), ui::Color::hex(0xF3F6F7)})};
    // A shadow with no blur, one point down, reads as the cap's hard lower edge.
    ui::View face =
        shape.fill(fill)
            .overlay(shape.strokeBorder(p.dark ? ui::Color::white().opacity(0.07) : edge.opacity(0.16),
                                        {.lineWidth = 0.5}))
            .shadow(p.dark ? ui::Color::hex(0x04080B) : edge.opacity(0.14), 0, 0, 1);
    // The symbol is shown verbatim since it is no phrase to translate. The fixed frame keeps the
    // cap's size independent of the glyph's width.
    return V4Font::styled(ui::Text::verbatim(V4HomeKeys::flipKey().symbol),
                          {.size = 10.5, .weight = ui::FontWeight::medium, .lineHeight = 1.0})
        .foreground(p.dark ? ui::Color::hex(0xE9EFF1) : ui::Color::hex(0x1D2B31))
        .frame(20, 17)
        .background(std::move(face));
}

ui::View onDemand(const V4Palette& p) {
    // Caps stand 3 points apart and the sentence 7 after them, its own 4 added to the spacing.
    // Combining the children makes the line one accessibility element.
    return ui::HStack(
               {.spacing = 3},
               {flipKeycap(p), flipKeycap(p),
                V4Font::styled(ui::Text(InterfaceText::written([&] { return V4HomeCopy::onDemand(); })),
                               {.size = 11.5})
                    .foreground(p.sec())
                    .lineLimit(1)
                    .padding({.leading = 4})})
        .accessibilityElement(ui::AccessibilityChildren::combine);
}

} // namespace marlet::V4HomeFooterItems
