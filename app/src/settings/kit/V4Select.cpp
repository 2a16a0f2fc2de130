#include "settings/kit/V4Select.hpp"

#include "design/V4Font.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/TextLayout.hpp"

#include <algorithm>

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

// Before the title, and after it the chevron's room.
constexpr double titleInset = 12;
constexpr double chevronRoom = 28;
constexpr double titleSize = 12.5;

// The title's width on one line with the field's margins.
double naturalWidth(const std::string& title) {
    ui::TextStyle style;
    style.font = ui::Font::system(titleSize);
    return ui::TextLayout::shared({ui::StyledRun{title}}, style, std::nullopt, std::nullopt)->size().width +
           titleInset + chevronRoom;
}

} // namespace

ui::View v4SelectField(const InterfaceText& title, std::optional<double> fixedWidth, const V4Palette& p,
                       V4PopUp popUp) {
    ui::Shape face = ui::Shape::roundedRectangle(10);
    ui::View field = V4Font::styled(ui::Text(title), {.size = titleSize})
                         .foreground(p.ink())
                         .lineLimit(1)
                         .padding({.leading = titleInset, .trailing = chevronRoom})
                         .frame(fixedWidth, 30, ui::Alignment::leading());
    if (fixedWidth) {
        field = field.frame({.maxWidth = v4SelectWidthCap, .alignment = ui::Alignment::leading()});
    } else {
        // As wide as its title where the row has the room, cut at its end where it has not, but never
        // narrower than the cap.
        field = field.frame({.minWidth = std::min(naturalWidth(title.resolved()), v4SelectWidthCap),
                             .alignment = ui::Alignment::leading()});
    }
    return field.background(face.fill(p.ctl()))
        .overlay(face.strokeBorder(p.ctlLine(), {.lineWidth = 0.5}))
        .overlay(chevron().padding({.trailing = 8}), ui::Alignment::trailing())
        .shadow(ui::Color::black().opacity(0.05), 0.5, 0, 1)
        .overlay(ui::View(popUp))
        .fixedSize(fixedWidth.has_value(), true);
}

} // namespace marlet
