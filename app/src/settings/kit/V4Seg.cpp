#include "settings/kit/V4Seg.hpp"

#include "design/V4Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

namespace marlet {

ui::View v4Segment(const InterfaceText& label, bool selected, const V4Palette& p,
                   std::function<void()> pick) {
    ui::Shape face = ui::Shape::roundedRectangle(8, ui::CornerStyle::continuous);
    ui::View text =
        V4Font::styled(ui::Text(label),
                       {.size = 12, .weight = selected ? ui::FontWeight::medium : ui::FontWeight::regular})
            .foreground(selected ? p.ink() : p.sec())
            .lineLimit(1)
            .fixedSize();
    return ui::Button(
        text.padding(ui::EdgeInsets::horizontal(12))
            .frame(std::nullopt, 26)
            .background(face.fill(selected ? p.ctl() : ui::Color::clear())
                            .shadow(ui::Color::black().opacity(selected ? 0.12 : 0), 1, 0, 1))
            .overlay(face.strokeBorder(selected ? p.ctlLine() : ui::Color::clear(), {.lineWidth = 0.5}))
            .contentShape(ui::Shape::rectangle()),
        std::move(pick));
}

ui::View v4SegmentWell(std::vector<ui::View> segments, const V4Palette& p) {
    return ui::HStack({.spacing = 2}, std::move(segments))
        .padding(3)
        .background(ui::Shape::roundedRectangle(10, ui::CornerStyle::continuous).fill(p.fill()));
}

} // namespace marlet
