/*
 * Draws a one-line title in a capsule outline and makes it a button that runs the given action.
 */
#include "settingswindow/illustrations/V4QuickButton.hpp"

#include "design/V4Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"

namespace marlet {

ui::View V4QuickButton::body() const {
    ui::View label = V4Font::styled(ui::Text(title), {.size = 12})
                         .lineLimit(1)
                         .fixedSize()
                         .foreground(p.ink())
                         .padding(ui::EdgeInsets::horizontal(9))
                         .frame(std::nullopt, 22)
                         .overlay(ui::Shape::capsule().strokeBorder(p.ctlLine(), {.lineWidth = 1}));
    // A custom style function replaces the look of a press: the whole label, outline included,
    // fades to 0.7 while held.
    return ui::Button(std::move(label), action,
                      [](const ui::View& shown, bool pressed) { return shown.opacity(pressed ? 0.7 : 1); });
}

} // namespace marlet
