/*
 * Builds a settings row from the inside out: the label line, the hint below it, then the control
 * beside both. Absent parts are left out of the lists, so they take up no spacing.
 */
#include "settings/kit/V4Row.hpp"

#include "design/V4Font.hpp"
#include "platform/ui/Stack.hpp"

namespace marlet {

ui::View V4Row::body() const {
    std::vector<ui::View> line;
    if (lead) {
        line.push_back(*lead);
    }
    // Flexible in width but at its ideal height, so a long label wraps and is not cut off.
    line.push_back(V4Font::styled(ui::Text(label), {.size = 14, .weight = ui::FontWeight::medium})
                       .foreground(warn ? p.warn() : p.ink())
                       .fixedSize(false, true));
    if (labelExtra) {
        line.push_back(*labelExtra);
    }
    std::vector<ui::View> column{ui::HStack({.spacing = 6}, line)};
    if (hint) {
        column.push_back(V4Font::styled(ui::Text(*hint), {.size = 12.5})
                             .foreground(p.sec())
                             .fixedSize(false, true)
                             .padding({.top = 2}));
    }
    // The label takes the width the control leaves, wrapping in it; a control that gives way takes
    // only what the label leaves free.
    std::vector<ui::View> content{
        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, column).layoutPriority(1),
        ui::Spacer(control.isEmpty() ? 0 : 10)};
    if (!control.isEmpty()) {
        content.push_back(control.fixedSize(!controlGivesWay, true));
    }
    // The frame comes after the padding, so the 52 points include the 10 above and below; the tint
    // comes after both and fills the whole row.
    return ui::HStack({.spacing = 0}, content)
        .padding({10, 18, 10, 18})
        .frame({.minHeight = 52})
        .background(warn ? ui::Color::hex(0xB76027, 0.07) : ui::Color::clear());
}

} // namespace marlet
