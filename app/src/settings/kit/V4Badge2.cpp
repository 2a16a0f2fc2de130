/*
 * Styles a badge, a text-only button and a caption; the first two draw on the palette they hold,
 * while the caption sets no colour.
 */
#include "settings/kit/V4Badge2.hpp"

#include "design/V4Font.hpp"
#include "platform/ui/Shape.hpp"

namespace marlet {

ui::View V4Badge2::body() const {
    // Any kind but local and cloud falls through to the neutral colours, here and in the fill
    // below, so a new kind looks like a beta until both chains name it.
    ui::Color ink = kind == V4BadgeKind::local ? p.acc() : kind == V4BadgeKind::cloud ? p.warn() : p.sec();
    ui::Color fill = kind == V4BadgeKind::local   ? p.sel()
                     : kind == V4BadgeKind::cloud ? ui::Color::hex(0xB76027, 0.12)
                                                  : p.fill();
    return V4Font::styled(ui::Text(text),
                          {.size = 12, .weight = ui::FontWeight::semibold, .lineHeight = 17.0 / 12.0})
        .foreground(ink)
        .padding({1, 6, 1, 6})
        .background(ui::Shape::roundedRectangle(5).fill(fill));
}

ui::View V4PlainButtonStyle::operator()(const ui::View& label, bool pressed) const {
    return label.padding(ui::EdgeInsets::horizontal(6))
        .frame(std::nullopt, 30)
        .foreground(p.acc())
        .opacity(pressed ? 0.7 : 1);
}

ui::View v4CaptionText(const InterfaceText& text, bool strong) {
    return V4Font::styled(
               ui::Text(text),
               {.size = 12.5, .weight = strong ? ui::FontWeight::semibold : ui::FontWeight::regular})
        .lineLimit(1)
        .fixedSize();
}

} // namespace marlet
