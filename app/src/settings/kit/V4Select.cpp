#include "settings/kit/V4Select.hpp"

#include "design/V4Font.hpp"
#include "platform/ui/Shape.hpp"

namespace marlet {
namespace {

ui::View chevron() {
    ui::Path path;
    path.addLines({{1, 4}, {4, 1}, {7, 4}});
    path.addLines({{1, 7}, {4, 10}, {7, 7}});
    return ui::Shape::path(path)
        .stroke(ui::Color::hex(0x8A9AA0),
                {.lineWidth = 1.4, .lineCap = ui::LineCap::round, .lineJoin = ui::LineJoin::round})
        .frame(8, 11);
}

} // namespace

ui::View v4SelectField(const std::string& title, std::optional<double> fixedWidth, const V4Palette& p,
                       V4PopUp popUp) {
    ui::Shape face = ui::Shape::roundedRectangle(10);
    return V4Font::styled(ui::Text(title), {.size = 12.5})
        .foreground(p.ink())
        .lineLimit(1)
        .padding({.leading = 12, .trailing = 28})
        .frame(fixedWidth, 30, ui::Alignment::leading())
        .frame({.maxWidth = 240, .alignment = ui::Alignment::leading()})
        .background(face.fill(p.ctl()))
        .overlay(face.strokeBorder(p.ctlLine(), {.lineWidth = 0.5}))
        .overlay(chevron().padding({.trailing = 8}), ui::Alignment::trailing())
        .shadow(ui::Color::black().opacity(0.05), 0.5, 0, 1)
        .overlay(ui::View(popUp))
        .fixedSize();
}

} // namespace marlet
