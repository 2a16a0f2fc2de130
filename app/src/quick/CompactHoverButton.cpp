/*
 * Builds a button whose label is redrawn from a hover flag that the button's own onHover callback
 * updates.
 */
#include "quick/CompactHoverButton.hpp"

#include "platform/ui/Button.hpp"

namespace marlet {

namespace ui = platform::ui;

ui::View CompactHoverButton::body(ui::Context& context) const {
    ui::State<bool> hovered = context.state(false);
    return ui::Button(label(hovered.get()), action).onHover([hovered](bool inside) { hovered.set(inside); });
}

} // namespace marlet
