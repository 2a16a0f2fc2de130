/*
 * Builds the button face from the label outwards, with `primary` choosing the colours and shadow
 * and `pressed` only the opacity.
 */
#include "settings/kit/V4ButtonStyle.hpp"

#include "platform/ui/Shape.hpp"

namespace marlet {

ui::View V4ButtonStyle::operator()(const ui::View& label, bool pressed) const {
    ui::Shape face = ui::Shape::roundedRectangle(10, ui::CornerStyle::continuous);
    return label.padding(ui::EdgeInsets::horizontal(14))
        .frame(std::nullopt, 30)
        .foreground(primary ? ui::Color::white() : p.ink())
        .background(face.fill(primary ? p.pri() : p.ctl()))
        .overlay(face.strokeBorder(primary ? ui::Color::clear() : p.ctlLine(), {.lineWidth = 0.5}))
        .shadow(ui::Color::black().opacity(primary ? 0.12 : 0.05), primary ? 1 : 0.5, 0, 1)
        .opacity(pressed ? 0.8 : 1);
}

} // namespace marlet
