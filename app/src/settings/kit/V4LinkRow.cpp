/*
 * Puts a `V4Row` with an optional value and a chevron inside a button, and keeps the pointer's
 * presence in view state to choose the background.
 */
#include "settings/kit/V4LinkRow.hpp"

#include "design/V4Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/kit/V4IconView.hpp"
#include "settings/kit/V4Row.hpp"

namespace marlet {

ui::View V4LinkRow::body(ui::Context& context) const {
    ui::State<bool> hover = context.state(false);
    std::vector<ui::View> trailing;
    if (value) {
        trailing.push_back(V4Font::styled(ui::Text(*value), {.size = 13.5}).foreground(p.sec()).lineLimit(1));
    }
    trailing.push_back(ui::View(V4IconView{chevron}).foreground(p.ter()));
    ui::View row =
        V4Row{label, std::nullopt, std::nullopt, hint, false, p, ui::HStack({.spacing = 10}, trailing)};
    // The background is clear without the pointer, so the content shape makes the full rectangle
    // respond, including the space between label and value.
    return ui::Button(row.background(hover.get() ? p.hover() : ui::Color::clear())
                          .contentShape(ui::Shape::rectangle()),
                      action)
        .onHover([hover](bool inside) { hover.set(inside); });
}

} // namespace marlet
